#include "host/hosting/NodePlugin.h"

#include "host/hosting/PluginLocator.h"
#include "host/hosting/RegistryStores.h"

Expected<NodePlugin> LoadPluginForNode(const HostOptions& options, const std::string& programId)
{
    const auto location = FindPluginModule(options, programId);
    if (!location)
        return Unexpected{location.Error()};
    NodePlugin plugin;
    const std::string& modulePath = location->modulePath;
    plugin.clsid = location->clsid;
    plugin.registryPath = location->registryPath;
    auto loaded = PluginModule::Load(modulePath);
    if (!loaded)
        return Unexpected{loaded.Error()};
    plugin.module = std::move(*loaded);
    if (options.module.empty())
        return plugin;
    const auto control = plugin.module->Resources() ? ControlClassOf(*plugin.module->Resources()) : std::nullopt;
    if (!control)
        return Unexpected{"'" + modulePath + "' names no control class in its type library."};
    plugin.clsid = *control;
    return plugin;
}
