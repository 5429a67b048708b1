#pragma once
// Where the network store is: the path given on the command line (--network PATH) if any,
// else $ZR3_NETWORK, else $XDG_DATA_HOME/zr3-host/network.db, else
// $HOME/.local/share/zr3-host/network.db. Empty variables count as unset, and so does a
// relative XDG_DATA_HOME. Returns "" when none of them gives a path.
#include "platform/base/Expected.h"

#include <string>

std::string ResolveNetworkPath(const char* commandLinePath);
// The same for a path given as text ("" when none was); a message that says what to do when
// there is no path.
Expected<std::string> NetworkStorePath(const std::string& commandLinePath);
