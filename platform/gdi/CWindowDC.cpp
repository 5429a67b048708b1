#include "platform/gdi/CWindowDC.h"

// Windows draw through their window system, not through a raster of this layer, so a
// window's context draws nowhere as well.
CWindowDC::CWindowDC(CWnd* /*pWnd*/) {}
