#include "host/hosting/NodePlugin.h"

#include "host/hosting/PluginLocator.h"
#include "host/hosting/RegistryStores.h"

std::unique_ptr<PluginModule> LoadPluginForNode(const HostOptions& options, const std::string& programId, CLSID& clsid,
                                                std::string& error)
{
    std::string modulePath = options.module;
    if (modulePath.empty()) {
        const auto location = FindPluginInStores(options, programId);
        if (!location) {
            error = location.Error();
            return nullptr;
        }
        modulePath = location->modulePath;
        clsid = location->clsid;
    }
    auto loaded = PluginModule::Load(modulePath);
    if (!loaded) {
        error = loaded.Error();
        return nullptr;
    }
    auto module = std::move(*loaded);
    if (options.module.empty())
        return module;
    const auto control = module->Resources() ? ControlClassOf(*module->Resources()) : std::nullopt;
    if (!control) {
        error = "'" + modulePath + "' names no control class in its type library.";
        return nullptr;
    }
    clsid = *control;
    return module;
}
