/*
 * Registers and unregisters a control class as a set of keys below HKEY_CLASSES_ROOT. Registration
 * takes the type name and module path from the current module state, turns the arguments into a
 * list of paths and texts, and writes them one by one. Both operations run inside a
 * RegistryTransaction and reach Commit only when every step succeeded, so an early return leaves
 * it uncommitted.
 */
#include "platform/registry/ControlRegistration.h"

#include "platform/module/ModuleState.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryTransaction.h"

#include <string>
#include <utility>
#include <vector>

namespace {

bool Written(LONG status) { return status == ERROR_SUCCESS; }

bool CreateEmptyKey(const std::string& path)
{
    HKEY key = nullptr;
    if (!Written(RegCreateKey(HKEY_CLASSES_ROOT, path.c_str(), &key)))
        return false;
    // Only the key is wanted; closing the handle removes its entry from the table of open keys.
    RegCloseKey(key);
    return true;
}

struct ControlClass {
    std::string clsid;
    // The caller's pointer, not a copy, so it must stay valid during the call; null means no
    // ProgID entries.
    const char* progId;
    std::string typeName;
    std::string modulePath;
    UINT idBitmap;
    int threading;
    DWORD miscStatus;
    std::string libid;
    std::string version;
};

// The default values of the class's keys, in the order they are written.
std::vector<std::pair<std::string, std::string>> DefaultValues(const ControlClass& control)
{
    const std::string key = "CLSID\\" + control.clsid;
    std::vector<std::pair<std::string, std::string>> values;
    // With a progId the list has 10 entries, without one 7. The class can then be found by its
    // clsid alone.
    if (control.progId) {
        values.emplace_back(control.progId, control.typeName);
        values.emplace_back(std::string(control.progId) + "\\CLSID", control.clsid);
    }
    values.emplace_back(key, control.typeName);
    if (control.progId)
        values.emplace_back(key + "\\ProgID", control.progId);
    values.emplace_back(key + "\\InprocServer32", control.modulePath);
    // For module path /lib/a.so and bitmap 5 the text is "/lib/a.so, 5".
    values.emplace_back(key + "\\ToolboxBitmap32", control.modulePath + ", " + std::to_string(control.idBitmap));
    values.emplace_back(key + "\\MiscStatus", "0");
    values.emplace_back(key + "\\MiscStatus\\1", std::to_string(control.miscStatus));
    values.emplace_back(key + "\\TypeLib", control.libid);
    values.emplace_back(key + "\\Version", control.version);
    return values;
}

bool RegisterClassEntries(const ControlClass& control)
{
    // Each write creates its missing key, so no key has to be made beforehand. The first failure
    // stops the loop and the caller then skips Commit.
    for (const auto& [path, text] : DefaultValues(control))
        if (!Written(WriteDefaultValue(path, text)))
            return false;
    const std::string key = "CLSID\\" + control.clsid;
    // A bit test, so other bits in threading do not matter; without this bit no ThreadingModel is
    // written.
    if ((control.threading & afxRegApartmentThreading) &&
        !Written(WriteNamedValue(key + "\\InprocServer32", "ThreadingModel", "Apartment")))
        return false;
    return CreateEmptyKey(key + "\\Control");
}

} // namespace

BOOL AfxOleRegisterControlClass(const void*, REFCLSID clsid, const char* progId, UINT idTypeName, UINT idBitmap,
                                int threading, DWORD miscStatus, REFGUID libid, WORD major, WORD minor)
{
    // Both look-ups use the current module state, so the caller must have switched to its own
    // module first. They come before the transaction, so missing data fails without starting one.
    const char* typeName = AfxFindString(static_cast<int>(idTypeName));
    const char* modulePath = AfxGetModuleState()->m_modulePath;
    if (typeName == nullptr || modulePath == nullptr)
        return FALSE;
    // Aggregate initialisation: the order here must match the order of the fields. Version 1 and 0
    // become "1.0".
    const ControlClass control{GuidToRegistryString(clsid),
                               progId,
                               typeName,
                               modulePath,
                               idBitmap,
                               threading,
                               miscStatus,
                               GuidToRegistryString(libid),
                               std::to_string(major) + "." + std::to_string(minor)};
    RegistryTransaction transaction;
    if (!transaction.Started() || !RegisterClassEntries(control))
        return FALSE;
    return transaction.Commit() == ERROR_SUCCESS;
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, const char* progId)
{
    RegistryTransaction transaction;
    if (!transaction.Started())
        return FALSE;
    // An empty path names the root, so an empty progId must not reach DeleteKeyTree, which would
    // ask for the whole registry to be deleted.
    if (progId != nullptr && *progId != '\0' && !Written(DeleteKeyTree(progId)))
        return FALSE;
    // The key is built from the same GUID text as in registration, so both address the same key.
    if (!Written(DeleteKeyTree("CLSID\\" + GuidToRegistryString(clsid))))
        return FALSE;
    return transaction.Commit() == ERROR_SUCCESS;
}
