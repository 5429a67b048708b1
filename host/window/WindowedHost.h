#pragma once
// zr3-host open: the host's main window with the node and the control, on the windowed
// window system.
#include "host/hosting/PluginModule.h"
#include "host/network/ServedNode.h"
#include "host/options/HostOptions.h"

int RunWindowedHost(PluginModule& module, REFCLSID clsid, ServedNode& served, const HostOptions& options);
