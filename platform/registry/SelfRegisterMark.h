#pragma once
// A module's version information marks it as self-registering with an entry named
// "OLESelfRegister" (its value is empty).
#include "platform/module/ResourceSet.h"

// False for a null version resource.
bool HasSelfRegisterMark(const VersionResource* version);
