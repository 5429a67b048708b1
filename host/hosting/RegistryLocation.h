#pragma once
// Where the registry file is: the path given on the command line (--registry PATH) if any,
// else $ZR3_REGISTRY, else $XDG_DATA_HOME/zr3-host/registry.db, else
// $HOME/.local/share/zr3-host/registry.db. Empty variables count as unset, and so does a
// relative XDG_DATA_HOME. Returns "" when none of them gives a path.
#include <string>

std::string ResolveRegistryPath(const char* commandLinePath);

// The system-wide registry that every user's host also reads (a package registers its plug-in
// there): $ZR3_SYSTEM_REGISTRY if set and not empty, else the path fixed at build time
// (/var/lib/zr3/registry.db by default).
std::string ResolveSystemRegistryPath();

// What the registry's messages tell the user to do to use another registry file.
inline constexpr const char* kOtherRegistryFile = "name another registry file with --registry PATH or ZR3_REGISTRY";
