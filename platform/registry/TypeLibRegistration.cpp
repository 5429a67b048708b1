#include "platform/registry/TypeLibRegistration.h"

#include "platform/module/ModuleState.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryTransaction.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The class that marshals dispatch interfaces.
const char* const kDispatchProxyStub = "{00020420-0000-0000-C000-000000000046}";

const TypeLibResource* CurrentTypeLib(REFGUID libid)
{
    const ResourceSet* resources = AfxGetModuleState()->m_resources;
    const TypeLibResource* typeLib = resources ? resources->typeLib : nullptr;
    return typeLib && typeLib->libid == libid ? typeLib : nullptr;
}

bool IsKind(const TypeLibElement& element, const char* kind) { return std::strcmp(element.kind, kind) == 0; }

std::string LibraryHelpString(const TypeLibResource& typeLib)
{
    for (const TypeLibElement& element : typeLib.elements)
        if (IsKind(element, "library") && element.helpString)
            return element.helpString;
    return {};
}

std::string VersionText(WORD major, WORD minor)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", major, minor);
    return text;
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool Written(LONG status) { return status == ERROR_SUCCESS; }

bool RegisterInterface(const TypeLibElement& element, const std::string& libidText, const std::string& version)
{
    const std::string key = "Interface\\" + GuidToRegistryString(element.guid);
    return Written(WriteDefaultValue(key, element.name)) &&
        Written(WriteDefaultValue(key + "\\ProxyStubClsid32", kDispatchProxyStub)) &&
        Written(WriteDefaultValue(key + "\\TypeLib", libidText)) &&
        Written(WriteNamedValue(key + "\\TypeLib", "Version", version));
}

bool RegisterLibrary(const TypeLibResource& typeLib, const std::string& modulePath)
{
    const std::string libidText = GuidToRegistryString(typeLib.libid);
    const std::string version = VersionText(typeLib.majorVersion, typeLib.minorVersion);
    const std::string key = "TypeLib\\" + libidText + "\\" + version;
    bool ok = Written(WriteDefaultValue(key, LibraryHelpString(typeLib))) &&
        Written(WriteDefaultValue(key + "\\0\\linux", modulePath)) &&
        Written(WriteDefaultValue(key + "\\FLAGS", "0")) &&
        Written(WriteDefaultValue(key + "\\HELPDIR", FolderOf(modulePath)));
    for (const TypeLibElement& element : typeLib.elements)
        if (ok && IsKind(element, "dispinterface"))
            ok = RegisterInterface(element, libidText, version);
    return ok;
}

} // namespace

BOOL AfxOleRegisterTypeLib(const void*, REFGUID libid)
{
    const TypeLibResource* typeLib = CurrentTypeLib(libid);
    const char* modulePath = AfxGetModuleState()->m_modulePath;
    if (typeLib == nullptr || modulePath == nullptr)
        return FALSE;
    RegistryTransaction transaction;
    if (!transaction.Started() || !RegisterLibrary(*typeLib, modulePath))
        return FALSE;
    return transaction.Commit() == ERROR_SUCCESS;
}

BOOL AfxOleUnregisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID)
{
    const std::string libraryKey = "TypeLib\\" + GuidToRegistryString(libid);
    RegistryTransaction transaction;
    if (!transaction.Started() || !Written(DeleteKeyTree(libraryKey + "\\" + VersionText(major, minor))))
        return FALSE;
    if (ReadSubKeyNames(libraryKey).empty() && !Written(DeleteKeyTree(libraryKey)))
        return FALSE;
    if (const TypeLibResource* typeLib = CurrentTypeLib(libid))
        for (const TypeLibElement& element : typeLib->elements)
            if (IsKind(element, "dispinterface") &&
                !Written(DeleteKeyTree("Interface\\" + GuidToRegistryString(element.guid))))
                return FALSE;
    return transaction.Commit() == ERROR_SUCCESS;
}
