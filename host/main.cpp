#include "host/HostTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseHostOptions(argc, argv, error);
    if (!options) {
        std::cerr << "zr3-host: " << error << "\nTry 'zr3-host --help' for the usage.\n";
        return 2;
    }
    return RunHostCommand(*options);
}
