#pragma once
// The module's version resource. Its "OLESelfRegister" entry marks the module as one that
// registers itself.
#include "platform/module/ResourceSet.h"

extern const VersionResource kVersionInfo;
