#pragma once
// zr3-host open: the network window on the windowed window system, with a node's row selected
// and, with --configure, the sheet open on it; with --snapshot DIR, pictures of the window, of
// the commission dialog, of the node menu's dialogs and of the sheet on that node instead.
#include "host/options/HostOptions.h"

#include <string>

// selected: the network store's name of the node whose row is selected; empty for the built-in
// simulated node. The process's exit status.
int RunNetworkWindow(const HostOptions& options, const std::string& selected);
