/*
 * Defines the same RunNetworkWindow for builds without Qt 6, so that callers link unchanged and
 * get status 1.
 */
#include "host/window/NetworkWindowHost.h"

#include <iostream>

int RunNetworkWindow(const HostOptions&, const std::string&)
{
    std::cerr << "zr3-host: this build has no windowed mode (Qt 6 was not found). Run scripts/setup.sh, "
                 "rebuild, or use 'zr3-host run SCRIPT'.\n";
    return 1;
}
