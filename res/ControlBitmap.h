#pragma once
// Bitmap 1: the picture the control draws, also its toolbox bitmap.
#include "platform/module/ResourceSet.h"

extern const BitmapResource kControlBitmap;
