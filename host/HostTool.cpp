#include "host/HostTool.h"

#include "host/ClientSite.h"
#include "host/PluginLocator.h"
#include "host/ScriptParser.h"
#include "host/ScriptSession.h"
#include "host/SimulatedNode.h"
#include "host/TraceSiteObserver.h"
#include "host/WindowedHost.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Raster.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryTransaction.h"
#include "platform/registry/SelfRegisterMark.h"
#include "platform/ui/COleControl.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {
std::string Hresult(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

int Failure(const std::string& message)
{
    std::cerr << "zr3-host: " << message << "\n";
    return 1;
}

std::unique_ptr<PluginModule> LoadSelfRegisteringModule(const HostOptions& options, std::string& error)
{
    auto module = PluginModule::Load(options.argument, error);
    if (!module)
        return nullptr;
    if (!module->Resources() || !HasSelfRegisterMark(module->Resources()->version)) {
        error = "'" + options.argument + "' is not marked self-registering (OLESelfRegister); it was not registered.";
        return nullptr;
    }
    return module;
}

// Lets the control draw itself once, as a container does when it shows it.
void LetControlDraw(IOleObject& control)
{
    void* view = nullptr;
    if (control.QueryInterface(IID_IControlView, &view) != S_OK)
        return;
    Raster raster(64, 64, 0xFFFFFF);
    CDC dc(&raster);
    static_cast<IControlView*>(view)->Draw(&dc, RECT{0, 0, 30, 30});
    static_cast<IControlView*>(view)->Release();
}
} // namespace

bool OpenRegistry(const HostOptions& options, std::string& error)
{
    const std::string path = ResolveRegistryPath(options.registry.empty() ? nullptr : options.registry.c_str());
    if (path.empty()) {
        error = "no registry location: give --registry PATH or set ZR3_REGISTRY.";
        return false;
    }
    return OpenCurrentRegistry(path, error);
}

namespace {
// register and unregister: both load the module, check its self-registration mark and call
// its export on the registry the options name. The export runs in one transaction: when it
// fails, or this process ends before it is done, the registry stays as it was.
int UpdateModuleRegistration(const HostOptions& options, bool registering)
{
    std::string error;
    if (!OpenRegistry(options, error))
        return Failure(error);
    auto module = LoadSelfRegisteringModule(options, error);
    if (!module)
        return Failure(error);
    const std::string what = std::string(registering ? "registering" : "unregistering") + " '" + module->Path() + "'";
    RegistryTransaction transaction;
    if (!transaction.Started())
        return Failure(what + " could not start: " + RegistryLastError());
    const HRESULT hr = registering ? module->Register() : module->Unregister();
    if (hr != S_OK) {
        const std::string reason = RegistryLastError();
        return Failure(what + " failed with HRESULT " + Hresult(hr) + (reason.empty() ? "." : ": " + reason) +
                       " The registry was left as it was.");
    }
    if (transaction.Commit() != ERROR_SUCCESS)
        return Failure(what + " could not be saved: " + RegistryLastError() + " The registry was left as it was.");
    std::cout << (registering ? "registered " : "unregistered ") << module->Path()
              << (registering ? " in " : " from ") << CurrentRegistryPath() << "\n";
    return 0;
}
} // namespace

int RegisterModule(const HostOptions& options) { return UpdateModuleRegistration(options, true); }

int UnregisterModule(const HostOptions& options) { return UpdateModuleRegistration(options, false); }

int PrintRegistry(const HostOptions& options)
{
    std::string error;
    if (!OpenRegistry(options, error))
        return Failure(error);
    std::cout << RegistryListing();
    return 0;
}

std::unique_ptr<PluginModule> LoadPluginForNode(const HostOptions& options, CLSID& clsid, std::string& error)
{
    std::string modulePath = options.module;
    if (modulePath.empty()) {
        if (!OpenRegistry(options, error))
            return nullptr;
        const auto location = FindRegisteredPlugin(SimulatedNode::ProgramIdText());
        if (!location) {
            error = "no plug-in is registered for program ID \"" + SimulatedNode::ProgramIdText() + "\" in " +
                    CurrentRegistryPath() + ". Register one with: zr3-host register PATH/TO/ZR3_6a.so";
            return nullptr;
        }
        modulePath = location->modulePath;
        clsid = location->clsid;
    }
    auto module = PluginModule::Load(modulePath, error);
    if (!module)
        return nullptr;
    if (options.module.empty())
        return module;
    const auto control = module->Resources() ? ControlClassOf(*module->Resources()) : std::nullopt;
    if (!control) {
        error = "'" + modulePath + "' names no control class in its type library.";
        return nullptr;
    }
    clsid = *control;
    return module;
}

int RunScript(const HostOptions& options)
{
    std::ifstream scriptFile(options.argument);
    if (!scriptFile)
        return Failure("cannot read the script '" + options.argument + "'.");
    std::stringstream text;
    text << scriptFile.rdbuf();
    const ScriptParseResult parsed = ScriptParser::Parse(text.str());
    if (!parsed.Ok())
        return Failure(options.argument + ": " + parsed.error);

    std::ofstream traceFile;
    if (!options.trace.empty()) {
        traceFile.open(options.trace);
        if (!traceFile)
            return Failure("cannot write the trace file '" + options.trace + "'.");
    }
    std::ostringstream discarded;
    std::ostream& traceOut = !options.trace.empty() ? traceFile : options.pages ? discarded : std::cout;

    std::string error;
    CLSID clsid{};
    auto module = LoadPluginForNode(options, clsid, error);
    if (!module)
        return Failure(error);

    HeadlessWindowSystem system;
    SetWindowSystem(&system);
    TraceWriter trace(traceOut, [&] { return system.Now(); });
    TraceSiteObserver siteObserver(trace);
    SimulatedNode node;
    ClientSite site(node, &siteObserver);
    ScriptSession session(parsed.commands, node, site, system, trace);
    if (options.pages)
        session.ShowPagesOn(&std::cout);
    system.SetEventSource(&session);
    system.SetObserver(&session);

    void* object = nullptr;
    const HRESULT hr = module->CreateObject(clsid, IID_IOleObject, &object);
    if (hr != S_OK) {
        SetWindowSystem(nullptr);
        return Failure("the module could not create its control (HRESULT " + Hresult(hr) + ").");
    }
    auto* control = static_cast<IOleObject*>(object);
    control->SetClientSite(&site);
    LetControlDraw(*control);
    const bool ok = session.Run(*control);
    control->Close();
    control->Release();
    traceOut.flush();
    SetWindowSystem(nullptr);
    if (!ok)
        return Failure(options.argument + ": " + session.Error());
    return 0;
}

int OpenWindow(const HostOptions& options)
{
    std::string error;
    CLSID clsid{};
    auto module = LoadPluginForNode(options, clsid, error);
    if (!module)
        return Failure(error);
    return RunWindowedHost(*module, clsid, options);
}
