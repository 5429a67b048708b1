#include "host/hosting/PluginLocator.h"

#include "platform/registry/KeyStore.h"
#include "platform/registry/RegistryPaths.h"

#include <cstring>
#include <vector>

namespace {
// The default value of the key at path; empty when the key or the value does not exist.
std::optional<std::string> DefaultValueIn(KeyStore& store, const std::string& path)
{
    std::optional<std::string> value;
    if (store.QueryValue(path, "", value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}
} // namespace

// The class names are read once: asking for them one index at a time would read and sort all
// of them for every class.
std::optional<PluginLocation> FindRegisteredPlugin(KeyStore& store, const std::string& programId)
{
    std::vector<std::string> classKeys;
    if (store.SubKeyNames("CLSID", classKeys) != ERROR_SUCCESS)
        return std::nullopt;
    for (const std::string& classKey : classKeys) {
        if (DefaultValueIn(store, "CLSID\\" + classKey + "\\Node\\ProgramID") != programId)
            continue;
        GUID clsid{};
        const auto path = DefaultValueIn(store, "CLSID\\" + classKey + "\\InprocServer32");
        if (path && !path->empty() && GuidFromRegistryString(classKey, clsid))
            return PluginLocation{clsid, *path, store.Path()};
    }
    return std::nullopt;
}

std::optional<CLSID> ControlClassOf(const ResourceSet& resources)
{
    if (resources.typeLib == nullptr)
        return std::nullopt;
    for (const TypeLibElement& element : resources.typeLib->elements)
        if (std::strcmp(element.kind, "coclass") == 0)
            return element.guid;
    return std::nullopt;
}
