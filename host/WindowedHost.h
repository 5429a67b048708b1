#pragma once
// zr3-host open: the host's main window with the node and the control, on the windowed
// window system.
#include "host/HostOptions.h"
#include "host/PluginModule.h"
#include "host/ServedNode.h"

int RunWindowedHost(PluginModule& module, REFCLSID clsid, ServedNode& served, const HostOptions& options);
