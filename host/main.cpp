#include "host/HostTool.h"
#include "host/profile/ProfileOptions.h"
#include "host/profile/ProfileCommands.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc >= 2 && IsProfileCommand(argv[1]))
        return ProfileCommandMain(argc, argv);
    std::string error;
    const auto options = ParseHostOptions(argc, argv, error);
    if (!options) {
        std::cerr << "zr3-host: " << error << "\nTry 'zr3-host --help' for the usage.\n";
        return 2;
    }
    return RunHostCommand(*options);
}
