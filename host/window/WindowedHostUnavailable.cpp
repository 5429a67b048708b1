/*
 * Answers a request for a window with a message on standard error and exit status 1, without
 * touching the node or the options.
 */
#include "host/window/NetworkWindowHost.h"
#include "host/window/WindowedHost.h"

#include <iostream>

namespace {
int NoWindowedMode()
{
    std::cerr << "zr3-host: this build has no windowed mode (Qt 6 was not found). Run scripts/setup.sh, "
                 "rebuild, or use 'zr3-host run SCRIPT'.\n";
    return 1;
}
} // namespace

int RunWindowedHost(PluginModule&, REFCLSID, ServedNode&, const HostOptions&) { return NoWindowedMode(); }

int RunNetworkWindow(const HostOptions&) { return NoWindowedMode(); }
