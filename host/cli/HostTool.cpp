/*
 * Carries out zr3-host's commands, from the raw command line to the exit status. A command line
 * goes to the profile commands' own entry point, to a handler's main, or through the handler table
 * to a function that takes the parsed options. The registry commands work on a current registry
 * shared by the whole process, so they open it before anything else uses it. A script run joins a
 * node, a plug-in control and a trace for the length of one call. Errors are printed through
 * Failure, whose status is handed back up.
 */
#include "host/cli/HostTool.h"

#include "host/base/StandardOutput.h"
#include "host/base/UserText.h"
#include "host/base/WholeFile.h"
#include "host/cli/HostVersion.h"
#include "host/cli/WindowHostLauncher.h"
#include "host/hosting/ClientSite.h"
#include "host/hosting/InstalledModule.h"
#include "host/hosting/NodePlugin.h"
#include "host/hosting/PluginLocator.h"
#include "host/hosting/PluginNodeVariables.h"
#include "host/hosting/RegistryStores.h"
#include "host/network/KeyCommands.h"
#include "host/network/NetworkCommands.h"
#include "host/network/ServedNode.h"
#include "host/options/HostHelp.h"
#include "host/options/ProfileOptions.h"
#include "host/profile/ProfileCommands.h"
#include "host/script/NodeCallTally.h"
#include "host/script/ScriptParser.h"
#include "host/script/ScriptSession.h"
#include "host/script/TraceLonObserver.h"
#include "host/script/TraceSiteObserver.h"
#include "host/writelog/LoggingNode.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Raster.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryTransaction.h"
#include "platform/registry/SelfRegisterMark.h"
#include "platform/ui/COleControl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Hresult(HRESULT hr)
{
    // "0x", eight digits and the terminating zero take 11 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// Gives the loaded module only if its version resource carries the self-registration mark. The
// mark is read from the module's resources, so the module has to be loaded before it can be
// refused.
Expected<std::unique_ptr<PluginModule>> LoadSelfRegisteringModule(const std::string& path)
{
    auto module = TRY(PluginModule::Load(path));
    if (!module->Resources() || !HasSelfRegisterMark(module->Resources()->version))
        return Unexpected{"'" + path + "' is not marked self-registering (OLESelfRegister); it was not registered.",
                          ErrorKind::Refused};
    return module;
}

// Lets the control draw itself once, as a container does when it shows it.
void LetControlDraw(IOleObject& control)
{
    // A control without IControlView is left undrawn, which is no error.
    ComPtr<IControlView> view = QueryComInterface<IControlView>(control, IID_IControlView);
    if (!view)
        return;
    Raster raster(64, 64, 0xFFFFFF);
    CDC dc(&raster);
    view->Draw(&dc, RECT{0, 0, 30, 30});
    // Releases the view while the DC and the raster still exist; declared first, it would
    // otherwise be released after them.
    view.Reset();
}

// register and unregister: both load the module, check its self-registration mark and call
// its export on the registry the options name. The export runs in one transaction: when it
// fails, or this process ends before it is done, the registry stays as it was.
int UpdateModuleRegistration(const HostOptions& options, bool registering)
{
    const std::string path = options.argument.empty() ? InstalledModulePath() : options.argument;
    if (path.empty())
        return Failure("no MODULE given, and no plug-in module was found beside zr3-host. Give its path: zr3-host " +
                       options.command + " PATH/TO/ZR3_6a.so");
    // The registry is opened before the module loads, because the module's export takes no store
    // as an argument and works on the current one.
    if (const auto opened = OpenRegistry(options); !opened)
        return Failure(opened.Failure());
    auto loaded = LoadSelfRegisteringModule(path);
    if (!loaded)
        return Failure(loaded.Failure());
    const auto module = std::move(*loaded);
    const std::string what = std::string(registering ? "registering" : "unregistering") + " '" + module->Path() + "'";
    // Started only once the module is loaded and accepted. The returns between here and Commit
    // leave the transaction uncommitted, which is what the messages about the unchanged registry
    // rest on.
    RegistryTransaction transaction;
    if (!transaction.Started())
        return Failure(what + " could not start: " + RegistryLastError());
    const HRESULT hr = registering ? module->Register() : module->Unregister();
    // Success codes other than S_OK, such as S_FALSE, count as failure too and are not committed.
    if (hr != S_OK) {
        const std::string reason = RegistryLastError();
        return Failure(what + " failed with HRESULT " + Hresult(hr) + (reason.empty() ? "." : ": " + reason) +
                       " The registry was left as it was.");
    }
    if (transaction.Commit() != ERROR_SUCCESS)
        return Failure(what + " could not be saved: " + RegistryLastError() + " The registry was left as it was.");
    std::cout << (registering ? "registered " : "unregistered ") << module->Path() << (registering ? " in " : " from ")
              << CurrentRegistryPath() << "\n";
    return 0;
}

// Compares device and inode rather than spelling, so "a.zr3", "./a.zr3" and a link to it are the
// same file. A path that cannot be examined, such as a trace file not yet created, equals nothing.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    return !a.empty() && !b.empty() && stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
        first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Which of the run's inputs the trace file would overwrite; null when none.
const char* InputAt(const std::string& trace, const std::string& script, const NodePlugin& plugin)
{
    if (SameFile(trace, script))
        return "the script";
    if (SameFile(trace, plugin.module->Path()))
        return "the plug-in module";
    if (SameFile(trace, plugin.registryPath))
        return "the registry";
    return nullptr;
}

// Fits the launcher to the handler's main signature; argc is not needed because argv ends with a
// null pointer.
int StartWindowHost(int, char** argv) { return WindowHostLauncher::Start(argv); }

constexpr const char* kCheckTheNode = " Check that the node is powered and on the network ('zr3-host nodes --check').";
} // namespace

int RegisterModule(const HostOptions& options) { return UpdateModuleRegistration(options, true); }

int UnregisterModule(const HostOptions& options) { return UpdateModuleRegistration(options, false); }

int PrintRegistry(const HostOptions& options)
{
    if (const auto opened = OpenRegistryToRead(options); !opened)
        return Failure(opened.Failure());
    // The listing is gathered whole before any of it is printed, so a failure leaves no partial
    // output.
    std::string listing;
    if (CurrentRegistryStore()->Listing(listing) != ERROR_SUCCESS)
        return Failure("cannot list the registry: " + RegistryLastError());
    std::cout << listing;
    return 0;
}

// Checks the inputs from the script to the plug-in first, then opens the trace, builds the
// observers and the site, and runs the script against a freshly created control. Local objects
// refer to one another by reference or pointer, so their order of declaration matters: what is
// used is declared before what uses it.
int RunScript(const HostOptions& options)
{
    const auto text = ReadWholeFile(options.argument, "script");
    if (!text)
        return Failure(text.Failure());
    const ScriptParseResult parsed = ScriptParser::Parse(*text);
    if (!parsed.Ok())
        return Failure(options.argument + ": " + parsed.error);

    auto servedNode = ServedNode::ForOptions(options);
    if (!servedNode)
        return Failure(servedNode.Failure());
    // Owns the node until the function returns; the logging wrapper and the network pointers below
    // refer to it.
    auto served = std::move(*servedNode);
    // Checks the script's commands against the kind of node before the plug-in is loaded, so an
    // unsuitable script ends without creating a control.
    const std::string error =
        ScriptSession::NodeCommandProblem(parsed.commands, served->Simulated() != nullptr, served->Description());
    if (!error.empty())
        return Failure(options.argument + ": " + error);
    auto plugin = LoadPluginForNode(options, served->ProgramIdText());
    if (!plugin)
        return Failure(plugin.Failure());
    PluginModule& module = *plugin->module;
    const CLSID clsid = plugin->clsid;
    // Skipped when the node is not a network one. The lengths come from the module's own variable
    // table, so this has to follow loading it.
    if (lon::LonNode* network = served->Network())
        network->KnowNvLengths(PluginNodeVariables::LengthsIn(module.NodeVariables()));

    // The trace is created only now that every input has been read, and never over one of them.
    std::ofstream traceFile;
    if (!options.trace.empty()) {
        // Must come before the open below, whose trunc flag would empty the script, module or
        // registry at once.
        if (const char* input = InputAt(options.trace, options.argument, *plugin)) {
            return Failure(Unexpected{"the trace file '" + options.trace + "' is " + input +
                                          " of this run; name another file for the trace.",
                                      ErrorKind::Usage});
        }
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile)
            return Failure("cannot write the trace file '" + options.trace + "': " + WriteErrorText(errno) + ".");
    }
    std::ostringstream discarded;
    // The trace goes to its file if one is named. Otherwise it is dropped when pages are shown,
    // since they take standard output, and printed there when they are not.
    std::ostream& traceOut = !options.trace.empty() ? traceFile : options.pages ? discarded : std::cout;

    HeadlessWindowSystem system;
    // The process now points at a local object, so each way out below has to set the window system
    // back to null.
    SetWindowSystem(&system);
    // Trace times come from the window system's clock, not directly from the wall clock.
    TraceWriter trace(traceOut, [&] { return system.Now(); });
    TraceSiteObserver siteObserver(trace);
    TraceLonObserver networkObserver(trace);
    if (lon::LonNode* network = served->Network())
        network->SetObserver(&networkObserver);
    WriteLog writeLog(WriteLog::PathFor(options.log));
    // The site calls the tally, the tally calls the logging node, and that calls the served node,
    // so one call by the control passes through both wrappers.
    LoggingNode loggedNode(served->Get(), writeLog, served->WriteContextFor("run"));
    NodeCallTally tally(loggedNode);
    ClientSite site(tally, &siteObserver);
    ScriptSession session(parsed.commands, served->Simulated(), site, system, trace);
    if (options.pages)
        session.ShowPagesOn(&std::cout);
    // The session plays two parts: it feeds events to the window system and is told what happens
    // there.
    system.SetEventSource(&session);
    system.SetObserver(&session);

    ComPtr<IOleObject> control;
    const HRESULT hr = module.CreateObject(clsid, IID_IOleObject, control.Put());
    if (hr != S_OK) {
        SetWindowSystem(nullptr);
        return Failure("the module could not create its control (HRESULT " + Hresult(hr) + ").");
    }
    // The control gets its site before it draws or runs, since the site is its way to the node.
    control->SetClientSite(&site);
    LetControlDraw(*control);
    const bool ok = session.Run(*control);
    control->Close();
    // The control is released while the window system and the site still exist; clearing the
    // window system first would leave its last steps without one.
    control.Reset();
    SetWindowSystem(nullptr);
    // A problem with the write log is only a warning and leaves the exit status alone.
    if (const std::string problem = writeLog.Problem(); !problem.empty())
        std::cerr << "zr3-host: warning: " << problem << "\n";
    int status = 0;
    if (traceFile.is_open()) {
        // A failed close shows only in the stream's state, so errno is cleared first to keep an
        // older error out of the message.
        errno = 0;
        traceFile.close();
        if (traceFile.fail())
            status = Failure("cannot write the trace file '" + options.trace + "': " + WriteErrorText(errno) + ".");
    }
    // The checks do not exclude one another: a run can report a trace error, a script error and
    // failed node calls, and the last one reported sets the status.
    if (!ok)
        status = Failure(options.argument + ": " + session.Error());
    // The hint about power and network is added only for a network node that left a call
    // unanswered.
    if (tally.AnyFailed())
        status = Failure(options.argument + ": " + tally.Summary() +
                         (served->Network() && tally.AnyUnanswered() ? kCheckTheNode : ""));
    return status;
}

int PrintHostHelp(const HostOptions& options) { return PrintHelp(options.argument, std::cout, std::cerr); }

int PrintHostVersion(const HostOptions& options)
{
    std::cout << HostVersionText(options.module, options.registry);
    return 0;
}

const std::vector<CommandHandler>& CommandHandlers()
{
    // Built once and kept for the life of the process, so pointers into it from FindCommandHandler
    // stay valid. An entry fills run or main, not both.
    static const std::vector<CommandHandler> handlers{
        {"register", RegisterModule},
        {"unregister", UnregisterModule},
        {"open", nullptr, StartWindowHost},
        {"run", RunScript},
        {"registry", PrintRegistry},
        {"lon discover", DiscoverNodes},
        {"lon commission", CommissionNode},
        {"lon address", HostAddressCommand},
        {"lon forget", ForgetNode},
        {"lon key", DomainKeyCommand},
        {"nodes", ListNodes},
        {"nv", NvCommand},
        {"wink", WinkNode},
        {"help", PrintHostHelp},
        {"version", PrintHostVersion},
    };
    return handlers;
}

const CommandHandler* FindCommandHandler(const std::string& command)
{
    for (const CommandHandler& handler : CommandHandlers())
        if (command == handler.name)
            return &handler;
    return nullptr;
}

int RunHostCommand(const HostOptions& options)
{
    // Needs a command that is in the table and has a run; "open" has only a main and is sent there
    // by RunHostCommandLine. The command finishes before its status goes to FinishStandardOutput.
    return FinishStandardOutput(FindCommandHandler(options.command)->run(options));
}

int RunHostCommandLine(int argc, char** argv)
{
    // The profile commands have their own parser; help on them comes from the one table.
    const int start = CommandStart(argc, argv);
    // With no command word, start is not below argc and argv[start] is not looked at.
    if (start < argc && IsProfileCommand(argv[start]) && !FindHelpRequest(argc, argv))
        return ProfileCommandMain(argc, argv);
    const auto options = ParseHostOptions(argc, argv);
    if (!options) {
        // The status is kept while the usage hint is printed after the error.
        const int status = Failure(options.Failure());
        std::cerr << UsageHint(CommandNamed(argc, argv));
        return status;
    }
    const CommandHandler& handler = *FindCommandHandler(options->command);
    // A main gets the original arguments, so the parse above serves it only as a check and to find
    // the handler.
    return handler.main ? handler.main(argc, argv) : RunHostCommand(*options);
}
