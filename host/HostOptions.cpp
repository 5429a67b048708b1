#include "host/HostOptions.h"

#include "platform/text/MessageText.h"

#include <set>

const char* const HostUsage = "usage:\n"
                              "  zr3-host register MODULE\n"
                              "  zr3-host unregister MODULE\n"
                              "  zr3-host open [--module MODULE] [--configure] [--snapshot DIR]\n"
                              "  zr3-host run SCRIPT [--module MODULE] [--trace FILE] [--pages]\n"
                              "  zr3-host registry\n"
                              "common: --registry PATH (default $ZR3_REGISTRY, else "
                              "$XDG_DATA_HOME/zr3-host/registry.db)\n";

namespace {
bool TakesArgument(const std::string& command)
{
    return command == "register" || command == "unregister" || command == "run";
}

bool Allows(const std::string& command, const std::string& option)
{
    if (option == "--registry")
        return true;
    if (command == "open")
        return option == "--module" || option == "--configure" || option == "--snapshot";
    if (command == "run")
        return option == "--module" || option == "--trace" || option == "--pages";
    return false;
}
} // namespace

std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error)
{
    static const std::set<std::string> commands{"register", "unregister", "open", "run", "registry"};
    if (argc < 2 || !commands.count(argv[1])) {
        error = argc < 2 ? "no command given" : "unknown command '" + ShownToken(argv[1]) + "'";
        return std::nullopt;
    }
    HostOptions options;
    options.command = argv[1];
    int i = 2;
    if (TakesArgument(options.command)) {
        if (i >= argc || *argv[i] == '\0' || std::string(argv[i]).rfind("--", 0) == 0) {
            error = "'" + options.command + "' needs " + (options.command == "run" ? "a SCRIPT" : "a MODULE");
            return std::nullopt;
        }
        options.argument = argv[i++];
    }
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (!Allows(options.command, option)) {
            error = "'" + ShownToken(option) + "' is not an option of '" + options.command + "'";
            return std::nullopt;
        }
        if (option == "--configure" || option == "--pages") {
            (option == "--pages" ? options.pages : options.configure) = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "'" + option + "' needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (value.empty()) {
            error = "'" + option + "' needs a value, not an empty text";
            return std::nullopt;
        }
        if (option == "--module")
            options.module = value;
        else if (option == "--trace")
            options.trace = value;
        else if (option == "--registry")
            options.registry = value;
        else
            options.snapshot = value;
    }
    return options;
}
