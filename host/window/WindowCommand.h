#pragma once
// zr3-host open, as the windowed host's program runs it: the network window, with the row of
// the node --node names (once the node and its plug-in are found), else the built-in node's.
#include "host/options/HostOptions.h"

// The process's exit status.
int OpenWindow(const HostOptions& options);
