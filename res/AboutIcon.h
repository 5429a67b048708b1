#pragma once
// Icon 1, shown in the About box.
#include "platform/module/ResourceSet.h"

extern const IconResource kAboutIcon;
