#pragma once
// zr3-host's commands. Each returns the process's exit status: 0 success, 1 failure, 2 bad
// usage found only once the command looked at its files.
#include "host/options/HostOptions.h"

int RegisterModule(const HostOptions& options);
int UnregisterModule(const HostOptions& options);
int PrintRegistry(const HostOptions& options);
int RunScript(const HostOptions& options);
// help [TOPIC] and --version.
int PrintHostHelp(const HostOptions& options);
int PrintHostVersion(const HostOptions& options);

// The command the options name, then FinishStandardOutput (host/base/StandardOutput.h); open
// runs in the windowed host's own program (WindowHostLauncher.h).
int RunHostCommand(const HostOptions& options);
