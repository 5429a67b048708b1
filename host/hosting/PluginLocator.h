#pragma once
// Finds plug-ins in the registry and in module files.
#include "platform/com/Guid.h"
#include "platform/module/ResourceSet.h"

#include <optional>
#include <string>

struct PluginLocation {
    CLSID clsid;
    std::string modulePath;
    std::string registryPath; // the registry file that names it; empty when none does
};

class KeyStore;

// The class registered in store whose Node\ProgramID equals programId, with its in-process
// server path.
std::optional<PluginLocation> FindRegisteredPlugin(KeyStore& store, const std::string& programId);

// The class a module's type library names as its control (its first coclass).
std::optional<CLSID> ControlClassOf(const ResourceSet& resources);
