#pragma once
// zr3-host open, as the windowed host's program runs it: the node the options name, its
// plug-in, then the host window.
#include "host/options/HostOptions.h"

// The process's exit status.
int OpenWindow(const HostOptions& options);
