#pragma once
// The plug-in module that comes with this zr3-host: in an installed tree PREFIX/lib/zr3/ZR3_6a.so
// beside PREFIX/bin/zr3-host, in a build tree ZR3_6a.so in the host's own folder. register and
// unregister take it when no MODULE is given.
#include <string>
#include <vector>

// The places looked at, in order, as absolute paths; empty when the host's own path is unknown.
std::vector<std::string> InstalledModuleCandidates();
// The first candidate that exists; "" when none does.
std::string InstalledModulePath();
