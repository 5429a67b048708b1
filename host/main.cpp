#include "host/HostHelp.h"
#include "host/HostTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (const auto status = AnswerHelpOrVersion(argc, argv, std::cout, std::cerr))
        return *status;
    std::string error;
    const auto options = ParseHostOptions(argc, argv, error);
    if (!options) {
        std::cerr << "zr3-host: " << error << "\n" << UsageHint(argc > 1 ? argv[1] : "");
        return 2;
    }
    if (options->command == "register")
        return RegisterModule(*options);
    if (options->command == "unregister")
        return UnregisterModule(*options);
    if (options->command == "registry")
        return PrintRegistry(*options);
    if (options->command == "run")
        return RunScript(*options);
    return OpenWindow(*options);
}
