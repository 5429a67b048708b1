#pragma once
// The description of the module's type library (resource TYPELIB 1).
#include "platform/module/ResourceSet.h"

extern const TypeLibResource kTypeLibrary;
