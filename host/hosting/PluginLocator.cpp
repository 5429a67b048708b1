#include "host/hosting/PluginLocator.h"

#include "platform/registry/RegistryPaths.h"

#include <cstring>

// The class names are read once: asking for them one index at a time would read and sort all
// of them for every class.
std::optional<PluginLocation> FindRegisteredPlugin(const std::string& programId)
{
    for (const std::string& classKey : ReadSubKeyNames("CLSID")) {
        if (ReadDefaultValue("CLSID\\" + classKey + "\\Node\\ProgramID") != programId)
            continue;
        GUID clsid{};
        const auto path = ReadDefaultValue("CLSID\\" + classKey + "\\InprocServer32");
        if (path && !path->empty() && GuidFromRegistryString(classKey, clsid))
            return PluginLocation{clsid, *path};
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
