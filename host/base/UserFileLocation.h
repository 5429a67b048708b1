#pragma once
// Where one of the host's files for the user is: the path given on the command line if any,
// else the environment variable that names the file, else $XDG_DATA_HOME/zr3-host/FILE, else
// $HOME/.local/share/zr3-host/FILE. Empty variables count as unset, and so does a relative
// XDG_DATA_HOME. Returns "" when none of them gives a path.
#include <string>

std::string ResolveUserFilePath(const char* commandLinePath, const char* variable, const char* fileName);

// The value of the environment variable name; null when it is unset or empty.
const char* VariableValue(const char* name);
