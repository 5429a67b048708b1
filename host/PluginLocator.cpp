#include "host/PluginLocator.h"

#include "platform/registry/Registry.h"

#include <cstring>

namespace {
std::optional<std::string> DefaultValue(HKEY key, const std::string& subKey)
{
    LONG size = 0;
    if (RegQueryValue(key, subKey.c_str(), nullptr, &size) != ERROR_SUCCESS || size <= 0)
        return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    if (RegQueryValue(key, subKey.c_str(), value.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(std::strlen(value.c_str()));
    return value;
}
} // namespace

std::optional<PluginLocation> FindRegisteredPlugin(const std::string& programId)
{
    HKEY classes = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &classes) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<PluginLocation> found;
    char name[256];
    for (DWORD i = 0; !found; ++i) {
        const LONG status = RegEnumKey(classes, i, name, sizeof name);
        if (status == ERROR_MORE_DATA) // too long for a class identifier
            continue;
        if (status != ERROR_SUCCESS)
            break;
        const std::string classKey = name;
        if (DefaultValue(classes, classKey + "\\Node\\ProgramID") != programId)
            continue;
        GUID clsid{};
        const auto path = DefaultValue(classes, classKey + "\\InprocServer32");
        if (path && !path->empty() && GuidFromRegistryString(classKey, clsid))
            found = PluginLocation{clsid, *path};
    }
    RegCloseKey(classes);
    return found;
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
