#include "host/hosting/PluginModule.h"

#include "platform/com/ComPtr.h"

#include <dlfcn.h>
#include <filesystem>

PluginModule::PluginModule(std::string path, void* handle) : m_path(std::move(path)), m_handle(handle) {}

Expected<std::unique_ptr<PluginModule>> PluginModule::Load(const std::string& path)
{
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return Unexpected{"cannot load the module '" + path + "': " + dlerror() +
                          ". Check the path and that it was built."};
    std::unique_ptr<PluginModule> module(new PluginModule(absolute, handle));
    module->m_getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    module->m_canUnloadNow = reinterpret_cast<NoArgumentFn>(dlsym(handle, "DllCanUnloadNow"));
    module->m_register = reinterpret_cast<NoArgumentFn>(dlsym(handle, "DllRegisterServer"));
    module->m_unregister = reinterpret_cast<NoArgumentFn>(dlsym(handle, "DllUnregisterServer"));
    if (auto resources = reinterpret_cast<const ResourceSet* (*)()>(dlsym(handle, "AfxModuleResources")))
        module->m_resources = resources();
    if (auto describe = reinterpret_cast<Zr3GetConfigurationFunction>(dlsym(handle, ZR3_CONFIGURATION_EXPORT)))
        module->m_configuration = describe(ZR3_CONFIGURATION_VERSION);
    if (auto describe = reinterpret_cast<Zr3GetNodeVariablesFunction>(dlsym(handle, ZR3_NODE_VARIABLES_EXPORT)))
        module->m_nodeVariables = describe(ZR3_NODE_VARIABLES_VERSION);
    if (!module->m_getClassObject || !module->m_canUnloadNow)
        return Unexpected{"'" + path + "' is not a plug-in module: it lacks DllGetClassObject or DllCanUnloadNow."};
    return module;
}

PluginModule::~PluginModule()
{
    if (CanUnloadNow() == S_OK)
        dlclose(m_handle);
}

HRESULT PluginModule::CreateObject(REFCLSID clsid, REFIID iid, void** object)
{
    ComPtr<IClassFactory> factory;
    const HRESULT hr = m_getClassObject(clsid, IID_IClassFactory, factory.Put());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

HRESULT PluginModule::CanUnloadNow() { return m_canUnloadNow ? m_canUnloadNow() : S_FALSE; }

HRESULT PluginModule::Register() { return m_register ? m_register() : E_NOTIMPL; }

HRESULT PluginModule::Unregister() { return m_unregister ? m_unregister() : E_NOTIMPL; }
