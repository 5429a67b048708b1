#pragma once
// zr3-host's commands. Each returns the process's exit status: 0 success, 1 failure.
#include "host/HostOptions.h"
#include "host/PluginModule.h"

int RegisterModule(const HostOptions& options);
int UnregisterModule(const HostOptions& options);
int PrintRegistry(const HostOptions& options);
int RunScript(const HostOptions& options);
int OpenWindow(const HostOptions& options);

// The plug-in for a node of that program ID ("94 5A 52 33 5F 36 62 2E"): --module if given,
// else the one registered for it. On failure returns null with a message that says what to do.
std::unique_ptr<PluginModule> LoadPluginForNode(const HostOptions& options, const std::string& programId, CLSID& clsid,
                                                std::string& error);

// Opens the registry named by the options (or their defaults); false with a message.
bool OpenRegistry(const HostOptions& options, std::string& error);
