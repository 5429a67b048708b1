#pragma once
// The device context of a window. Only the screen's (no window) is needed: it draws nowhere
// itself, and contexts made compatible with it are memory contexts.
#include "platform/gdi/CDC.h"

class CWnd;

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
};
