#pragma once
// Finds plug-ins in the registry and in module files.
#include "platform/com/Guid.h"
#include "platform/module/ResourceSet.h"

#include <optional>
#include <string>

struct PluginLocation {
    CLSID clsid;
    std::string modulePath;
};

// The registered class whose Node\ProgramID equals programId, with its in-process server path.
std::optional<PluginLocation> FindRegisteredPlugin(const std::string& programId);

// The class a module's type library names as its control (its first coclass).
std::optional<CLSID> ControlClassOf(const ResourceSet& resources);
