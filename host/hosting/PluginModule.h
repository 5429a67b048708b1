#pragma once
// A plug-in module loaded into the host: its exports, its resources and the control it makes.
#include "interfaces/ConfigurationExport.h"
#include "interfaces/NodeVariablesExport.h"
#include "platform/base/Expected.h"
#include "platform/com/Unknown.h"
#include "platform/module/ResourceSet.h"

#include <memory>
#include <string>

class PluginModule {
public:
    // Loads the module file; fails with a message naming the file when it is not a plug-in module.
    static Expected<std::unique_ptr<PluginModule>> Load(const std::string& path);
    // Unloads the module only when it allows it (DllCanUnloadNow).
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const std::string& Path() const { return m_path; }
    // Creates an object of the class through the module's class factory.
    HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object);
    HRESULT CanUnloadNow();
    HRESULT Register();
    HRESULT Unregister();
    // The module's resources (its version information, for instance), read without running it.
    const ResourceSet* Resources() const { return m_resources; }
    // The module's description of the node's configuration (its optional export), for this
    // host's version of it; null when the module has none, and then it does not support
    // profiles.
    const Zr3Configuration* Configuration() const { return m_configuration; }
    // The module's description of the node's NVs (its optional export), for this host's version
    // of it; null when the module has none.
    const Zr3NodeVariables* NodeVariables() const { return m_nodeVariables; }

private:
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
    using NoArgumentFn = HRESULT (*)();

    PluginModule(std::string path, void* handle);

    std::string m_path;
    void* m_handle;
    GetClassObjectFn m_getClassObject = nullptr;
    NoArgumentFn m_canUnloadNow = nullptr;
    NoArgumentFn m_register = nullptr;
    NoArgumentFn m_unregister = nullptr;
    const ResourceSet* m_resources = nullptr;
    const Zr3Configuration* m_configuration = nullptr;
    const Zr3NodeVariables* m_nodeVariables = nullptr;
};
