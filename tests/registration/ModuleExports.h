#pragma once
// The registration exports of the plug-in module, loaded as a host loads it.
#include "platform/com/WinTypes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

class ModuleExports {
public:
    ModuleExports()
    {
        m_handle = dlopen(ZR3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr) {
            ADD_FAILURE() << dlerror();
            return;
        }
        m_register = reinterpret_cast<HRESULT (*)()>(dlsym(m_handle, "DllRegisterServer"));
        m_unregister = reinterpret_cast<HRESULT (*)()>(dlsym(m_handle, "DllUnregisterServer"));
        if (!m_register || !m_unregister)
            ADD_FAILURE() << "the module lacks DllRegisterServer or DllUnregisterServer";
    }
    ~ModuleExports()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    ModuleExports(const ModuleExports&) = delete;
    ModuleExports& operator=(const ModuleExports&) = delete;

    HRESULT Register() const { return m_register ? m_register() : E_FAIL; }
    HRESULT Unregister() const { return m_unregister ? m_unregister() : E_FAIL; }

private:
    void* m_handle = nullptr;
    HRESULT (*m_register)() = nullptr;
    HRESULT (*m_unregister)() = nullptr;
};
