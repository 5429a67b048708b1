#include "host/HostHelp.h"

#include "host/HostVersion.h"

#include <cstring>

namespace {
constexpr CommandHelp kCommands[] = {
    {"register", "register [MODULE] [--system] [--registry PATH]", "self-register a plug-in module",
     "Loads MODULE and calls its DllRegisterServer, which records its classes with the module's\n"
     "absolute path. A module not marked self-registering (OLESelfRegister) is refused.\n"
     "Without MODULE: the module installed with zr3-host (PREFIX/lib/zr3/ZR3_6a.so beside\n"
     "PREFIX/bin/zr3-host, or ZR3_6a.so beside zr3-host in a build tree).\n"
     "\n"
     "  --system           register for every user, in the system store (as root)\n"
     "  --registry PATH    the user's store to register in\n"},
    {"unregister", "unregister [MODULE] [--system] [--registry PATH]", "take a module's registration away",
     "Loads MODULE and calls its DllUnregisterServer. Without MODULE: the module installed\n"
     "with zr3-host, as for register.\n"
     "\n"
     "  --system           from the system store (as root)\n"
     "  --registry PATH    the user's store\n"},
    {"open", "open [--module MODULE] [--configure] [--snapshot DIR] [--trace FILE] [--registry PATH]",
     "open the sheet in the host's window",
     "Shows the host window with the simulated room controller and the plug-in's control;\n"
     "double-click the control or press \"Configure...\" to open the property sheet. Ctrl+Q\n"
     "quits. Without --module, the plug-in registered for the node's program ID is used.\n"
     "\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --configure        open the property sheet at once\n"
     "  --snapshot DIR     render the host window, every page and the About box to PNG\n"
     "                     files in DIR, then quit (works with QT_QPA_PLATFORM=offscreen)\n"
     "  --trace FILE       write the node traffic, message boxes and where each dialog\n"
     "                     and its controls lie on the screen to FILE, as JSON Lines\n"
     "  --registry PATH    the user's store to find the plug-in in\n"},
    {"run", "run SCRIPT [--module MODULE] [--trace FILE] [--pages] [--registry PATH]",
     "run the sheet headless, driven by SCRIPT",
     "Runs SCRIPT against the sheet on the static simulated node, on a virtual clock, and\n"
     "writes a trace of all node traffic as JSON Lines to standard output. A script error\n"
     "names its line and gives exit status 1.\n"
     "\n"
     "  --module MODULE    this plug-in module instead of the registered one\n"
     "  --trace FILE       write the trace to FILE instead\n"
     "  --pages            print each dump readably (group, label, value, unit)\n"
     "  --registry PATH    the user's store to find the plug-in in\n"},
    {"registry", "registry [--system] [--registry PATH]", "print a registry store as a REGEDIT4-style listing",
     "Prints the user's registry store, or the system store.\n"
     "\n"
     "  --system           the system store\n"
     "  --registry PATH    the user's store to print\n"},
    {"help", "help [COMMAND]", "this overview, or a command's usage",
     "Prints the overview, or COMMAND's usage. 'zr3-host COMMAND --help' does the same.\n"
     "\n"
     "  --commands         the command names, one a line (for shell completion)\n"},
};

constexpr const char* kCommonOptions =
    "Common options:\n"
    "  --registry PATH    the user's registry store\n"
    "  --help             usage of zr3-host, or of the command it follows\n"
    "  --version          the versions of zr3-host and of the plug-in module\n";

constexpr const char* kStores =
    "Registry stores:\n"
    "  The user's store is --registry PATH, else $ZR3_REGISTRY, else\n"
    "  $XDG_DATA_HOME/zr3-host/registry.db (~/.local/share/zr3-host/registry.db).\n"
    "  The system store, for every user, is $ZR3_SYSTEM_REGISTRY, else\n"
    "  /var/lib/zr3/registry.db; the Debian package registers its plug-in there.\n"
    "  register, unregister and registry use the user's store, or the system store with\n"
    "  --system. open and run look for the plug-in in the user's store first, then in the\n"
    "  system store, which they only read: a user's own registration wins.\n";

constexpr const char* kExitStatus = "Exit status: 0 success, 1 failure, 2 bad usage.\n";

bool IsHelpFlag(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

int AnswerHelpCommand(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    if (argc == 2) {
        out << HostOverview();
        return 0;
    }
    const std::string topic = argv[2];
    if (argc == 3 && topic == "--commands") {
        for (const CommandHelp& command : kCommands)
            out << command.name << "\n";
        return 0;
    }
    const CommandHelp* command = FindCommandHelp(topic);
    if (argc > 3 || command == nullptr) {
        err << "zr3-host: " << (command ? "'help' takes one COMMAND" : "no command '" + topic + "'") << "\n"
            << UsageHint("help");
        return 2;
    }
    out << CommandUsage(*command);
    return 0;
}
} // namespace

std::span<const CommandHelp> HostCommands() { return kCommands; }

const CommandHelp* FindCommandHelp(const std::string& name)
{
    for (const CommandHelp& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string HostOverview()
{
    std::string text = "Usage: zr3-host COMMAND [ARGUMENTS] [OPTIONS]\n"
                       "\n"
                       "Registers the ZR3 room controller plug-in, opens its property sheet in a window on a\n"
                       "simulated room controller, and runs the sheet headless from a script with a trace of\n"
                       "all node traffic.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandHelp& command : kCommands)
        text += std::string("  ") + command.synopsis + "\n      " + command.summary + "\n";
    return text + "\n" + kCommonOptions + "\n" + kStores + "\n" + kExitStatus +
           "Run 'zr3-host help COMMAND' for a command's usage.\n";
}

std::string CommandUsage(const CommandHelp& command)
{
    return std::string("Usage: zr3-host ") + command.synopsis + "\n\n" + command.details + "\n" + kExitStatus;
}

std::string UsageHint(const std::string& command)
{
    if (const CommandHelp* help = FindCommandHelp(command))
        return std::string("usage: zr3-host ") + help->synopsis + "\nRun 'zr3-host help " + command +
               "' for more.\n";
    return "Run 'zr3-host --help' for the commands.\n";
}

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    if (argc < 2)
        return std::nullopt;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            out << HostVersionText(argc, argv);
            return 0;
        }
    if (IsHelpFlag(argv[1])) {
        out << HostOverview();
        return 0;
    }
    if (std::strcmp(argv[1], "help") == 0)
        return AnswerHelpCommand(argc, argv, out, err);
    const CommandHelp* command = FindCommandHelp(argv[1]);
    for (int i = 2; command && i < argc; ++i)
        if (IsHelpFlag(argv[i])) {
            out << CommandUsage(*command);
            return 0;
        }
    return std::nullopt;
}
