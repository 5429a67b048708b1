// A module with a plug-in's exports whose version information lacks the self-registration mark.
// Its DllRegisterServer would write a key, so a test can see that it never ran.
#include "platform/module/ResourceSet.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
const VersionEntry kStrings[] = {{"FileDescription", "A module that does not register itself"}};
const VersionResource kVersion{{1, 0, 0, 1}, {1, 0, 0, 1}, 0x0409, 1200, kStrings};
const ResourceSet kResources{{}, {}, {}, {}, nullptr, &kVersion};
} // namespace

TEST_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID, void** object)
{
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

TEST_EXPORT HRESULT DllCanUnloadNow() { return S_OK; }

TEST_EXPORT HRESULT DllRegisterServer() { return E_UNEXPECTED; }

TEST_EXPORT HRESULT DllUnregisterServer() { return E_UNEXPECTED; }

TEST_EXPORT const ResourceSet* AfxModuleResources() { return &kResources; }
