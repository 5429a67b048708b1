// subnet-lease COMMAND [ARGUMENT...]: runs COMMAND on a loopback subnet of its own. The lease's
// locks stay held by COMMAND and everything it starts; the subnet is in ZR3_TEST_SUBNET.
#include "tests/support/SubnetLease.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: subnet-lease COMMAND [ARGUMENT...]\n"
                     "Runs COMMAND with a loopback subnet of its own in ZR3_TEST_SUBNET.\n";
        return 2;
    }
    try {
        const loopback::SubnetLease lease;
        lease.HoldAcrossExec();
        ::setenv("ZR3_TEST_SUBNET", std::to_string(lease.First()).c_str(), 1);
        ::execvp(argv[1], argv + 1);
        std::cerr << "subnet-lease: cannot run " << argv[1] << ": " << std::strerror(errno) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "subnet-lease: " << e.what() << "\n";
    }
    return 1;
}
