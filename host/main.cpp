#include "host/HostTool.h"
#include "host/NetworkCommands.h"

#include <iostream>
#include <map>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseHostOptions(argc, argv, error);
    if (!options) {
        std::cerr << "zr3-host: " << error << "\n" << HostUsage;
        return 2;
    }
    static const std::map<std::string, int (*)(const HostOptions&)> commands{
        {"register", RegisterModule},
        {"unregister", UnregisterModule},
        {"registry", PrintRegistry},
        {"run", RunScript},
        {"open", OpenWindow},
        {"lon discover", DiscoverNodes},
        {"lon commission", CommissionNode},
        {"lon address", HostAddressCommand},
        {"lon forget", ForgetNode},
        {"nodes", ListNodes},
        {"nv", NvCommand},
        {"wink", WinkNode},
    };
    if (options->command == "help") {
        std::cout << HostUsage;
        return 0;
    }
    return commands.at(options->command)(*options);
}
