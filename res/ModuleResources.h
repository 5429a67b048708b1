#pragma once
// Every resource of the plug-in module, gathered for the module state.
#include "platform/module/ResourceSet.h"

const ResourceSet& ZR3ModuleResources();
