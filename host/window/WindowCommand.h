#pragma once
// zr3-host open, as the windowed host's program runs it: without --node the network window;
// with it the node the options name, its plug-in, then the host window.
#include "host/options/HostOptions.h"

// The process's exit status.
int OpenWindow(const HostOptions& options);
