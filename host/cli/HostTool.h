#pragma once
// zr3-host's commands. Each returns the process's exit status: 0 success, 1 failure, 2 bad
// usage found only once the command looked at its files.
#include "host/base/Expected.h"
#include "host/hosting/PluginModule.h"
#include "host/options/HostOptions.h"

int RegisterModule(const HostOptions& options);
int UnregisterModule(const HostOptions& options);
int PrintRegistry(const HostOptions& options);
int RunScript(const HostOptions& options);
int OpenWindow(const HostOptions& options);
// help [TOPIC] and --version.
int PrintHostHelp(const HostOptions& options);
int PrintHostVersion(const HostOptions& options);

// The command the options name, then FinishStandardOutput (host/base/StandardOutput.h).
int RunHostCommand(const HostOptions& options);

// The plug-in for a node of that program ID ("94 5A 52 33 5F 36 62 2E"): --module if given,
// else the one registered for it. On failure returns null with a message that says what to do.
std::unique_ptr<PluginModule> LoadPluginForNode(const HostOptions& options, const std::string& programId, CLSID& clsid,
                                                std::string& error);
