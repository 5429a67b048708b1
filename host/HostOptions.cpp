#include "host/HostOptions.h"

#include <set>

namespace {
bool TakesArgument(const std::string& command)
{
    return command == "register" || command == "unregister" || command == "run";
}

// Without MODULE, register and unregister take the module installed beside the host.
bool ArgumentOptional(const std::string& command) { return command == "register" || command == "unregister"; }

bool Allows(const std::string& command, const std::string& option)
{
    if (option == "--registry")
        return true;
    if (option == "--system")
        return command == "register" || command == "unregister" || command == "registry";
    if (command == "open")
        return option == "--module" || option == "--configure" || option == "--snapshot" || option == "--trace";
    if (command == "run")
        return option == "--module" || option == "--trace" || option == "--pages";
    return false;
}
} // namespace

std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error)
{
    static const std::set<std::string> commands{"register", "unregister", "open", "run", "registry"};
    if (argc < 2 || !commands.count(argv[1])) {
        error = argc < 2 ? "no command given" : std::string("unknown command '") + argv[1] + "'";
        return std::nullopt;
    }
    HostOptions options;
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0 && TakesArgument(options.command) && options.argument.empty()) {
            options.argument = option;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            error = "unexpected argument '" + option + "' for '" + options.command + "'";
            return std::nullopt;
        }
        if (!Allows(options.command, option)) {
            error = "'" + option + "' is not an option of '" + options.command + "'";
            return std::nullopt;
        }
        if (option == "--configure" || option == "--pages") {
            (option == "--pages" ? options.pages : options.configure) = true;
            continue;
        }
        if (option == "--system") {
            options.system = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "'" + option + "' needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (option == "--module")
            options.module = value;
        else if (option == "--trace")
            options.trace = value;
        else if (option == "--registry")
            options.registry = value;
        else
            options.snapshot = value;
    }
    if (options.argument.empty() && TakesArgument(options.command) && !ArgumentOptional(options.command)) {
        error = "'" + options.command + "' needs a SCRIPT";
        return std::nullopt;
    }
    return options;
}
