#pragma once
// zr3-host open without --node: the network window on the windowed window system; with
// --snapshot DIR, pictures of it, of the commission dialog, of the node menu's dialogs and of
// the sheet on the built-in node instead.
#include "host/options/HostOptions.h"

// The process's exit status.
int RunNetworkWindow(const HostOptions& options);
