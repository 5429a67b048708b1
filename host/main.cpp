#include "host/HostTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseHostOptions(argc, argv, error);
    if (!options) {
        std::cerr << "zr3-host: " << error << "\n" << HostUsage;
        return 2;
    }
    if (options->command == "help") {
        std::cout << HostUsage;
        return 0;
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
