// The loaded module's exports: class objects, unload permission and the control's identity.
#include "platform/ui/COleControl.h"
#include "res/Identifiers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {
class ModuleExportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = dlopen(ZR3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        m_getClassObject =
            reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(m_module, "DllGetClassObject"));
        m_canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(m_module, "DllCanUnloadNow"));
        ASSERT_TRUE(m_getClassObject && m_canUnloadNow);
    }
    void TearDown() override
    {
        if (m_module)
            dlclose(m_module);
    }

    IClassFactory* Factory()
    {
        void* factory = nullptr;
        EXPECT_EQ(m_getClassObject(CLSID_ZR3_6a, IID_IClassFactory, &factory), S_OK);
        return static_cast<IClassFactory*>(factory);
    }

    void* m_module = nullptr;
    HRESULT (*m_getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT (*m_canUnloadNow)() = nullptr;
};

TEST_F(ModuleExportsTest, UnloadIsAllowedOnlyWithoutLiveObjectsOrLocks)
{
    EXPECT_EQ(m_canUnloadNow(), S_OK);

    IClassFactory* factory = Factory();
    EXPECT_EQ(m_canUnloadNow(), S_FALSE) << "a factory reference keeps the module";
    void* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, &object), S_OK);
    factory->Release();
    EXPECT_EQ(m_canUnloadNow(), S_FALSE) << "a live control keeps the module";
    static_cast<IOleObject*>(object)->Release();
    EXPECT_EQ(m_canUnloadNow(), S_OK);

    factory = Factory();
    factory->LockServer(TRUE);
    factory->Release();
    EXPECT_EQ(m_canUnloadNow(), S_FALSE) << "a lock keeps the module";
    factory = Factory();
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(m_canUnloadNow(), S_OK);
}

TEST_F(ModuleExportsTest, UnknownClassesAreRefused)
{
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_getClassObject(GUID_NULL, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
}

TEST_F(ModuleExportsTest, TheControlReportsItsMiscStatusAndDispatchMethod)
{
    IClassFactory* factory = Factory();
    void* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOleObject, &object), S_OK);
    factory->Release();
    auto* control = static_cast<IOleObject*>(object);
    DWORD status = 0;
    EXPECT_EQ(control->GetMiscStatus(&status), S_OK);
    EXPECT_EQ(status, 0x20191u);
    void* dispatch = nullptr;
    ASSERT_EQ(control->QueryInterface(DIID__DZR3_6a, &dispatch), S_OK);
    DISPID id = 0;
    EXPECT_EQ(static_cast<IDispatch*>(dispatch)->GetIDsOfNames("AboutBox", &id), S_OK);
    EXPECT_EQ(id, DISPID_ABOUTBOX);
    static_cast<IDispatch*>(dispatch)->Release();
    control->Release();
    EXPECT_EQ(m_canUnloadNow(), S_OK);
}
} // namespace
