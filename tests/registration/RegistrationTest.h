#pragma once
// Tests of the module's self-registration, each on a registry file of its own with the module
// loaded as a host loads it.
#include "platform/module/DebugTrace.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "res/Identifiers.h"
#include "tests/registration/ModuleExports.h"
#include "tests/registry/RegistryTest.h"
#include "tests/registry/TempFolder.h"
#include "tests/registry/WatchedRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Where the registration puts its entries, below HKEY_CLASSES_ROOT.
inline std::string ClassKey() { return "CLSID\\" + GuidToRegistryString(CLSID_ZR3_6a); }
inline std::string NodeKey() { return ClassKey() + "\\Node"; }
inline std::string TypeLibKey() { return "TypeLib\\" + GuidToRegistryString(LIBID_ZR3_6aLib); }
inline std::string DispatchKey() { return "Interface\\" + GuidToRegistryString(DIID__DZR3_6a); }
inline const char* const ProgIdKey = "ZR3_6a.ZR3_6aCtrl.1";
inline const char* const ProgramIdText = "94 5A 52 33 5F 36 62 2E";

inline bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class RegistrationTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        SetTraceSink([this](const std::string& message) { m_traces.push_back(message); });
    }
    void TearDown() override
    {
        SetTraceSink(nullptr);
        RegistryTest::TearDown();
    }

    ModuleExports m_module;
    std::vector<std::string> m_traces;
};
