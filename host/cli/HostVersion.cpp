/*
 * Composes the version text: a line for the host, then one for the plug-in module. The module's
 * path is settled first and its version read by loading it. A module that is absent, fails to load
 * or has no version information gets a line saying so, not an error.
 */
#include "host/cli/HostVersion.h"

#include "host/hosting/InstalledModule.h"
#include "host/hosting/PluginModule.h"
#include "host/hosting/RegistryStores.h"
#include "host/simulator/SimulatedNode.h"

#include <cstring>

namespace {
std::string ModulePath(const std::string& module, const std::string& registry)
{
    if (!module.empty())
        return module;
    // The search takes HostOptions, so one is made with just the registry set and the rest left at
    // defaults.
    HostOptions options;
    options.registry = registry;
    if (auto registered = FindPluginInStores(options, SimulatedNode::ProgramIdText()))
        return registered->modulePath;
    return InstalledModulePath();
}

std::string Dotted(const WORD (&version)[4])
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
        std::to_string(version[3]);
}

std::string Described(const VersionResource& version)
{
    // The first FileDescription entry wins; with none, nothing is added after the version.
    for (const VersionEntry& entry : version.strings)
        if (std::strcmp(entry.key, "FileDescription") == 0)
            return std::string(" (") + entry.value + ")";
    return {};
}

std::string ModuleVersion(const std::string& path)
{
    if (path.empty())
        return "plug-in module: none found; this host was built with version " ZR3_VERSION "\n";
    auto loaded = PluginModule::Load(path);
    if (!loaded)
        return "plug-in module: " + loaded.Error() + "\n";
    // Held until the text is built, because version points into the module's resources.
    const auto module = std::move(*loaded);
    const VersionResource* version = module->Resources() ? module->Resources()->version : nullptr;
    if (version == nullptr)
        return "plug-in module: " + module->Path() + ", without version information\n";
    return "plug-in module: " + module->Path() + ", version " + Dotted(version->fileVersion) + Described(*version) +
        "\n";
}
} // namespace

std::string HostVersionText(const std::string& module, const std::string& registry)
{
    return "zr3-host " ZR3_VERSION "\n" + ModuleVersion(ModulePath(module, registry));
}
