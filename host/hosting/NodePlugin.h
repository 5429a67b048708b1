#pragma once
// The plug-in a node is shown with: the module given with --module, else the one registered
// for the node's program ID.
#include "host/hosting/PluginModule.h"
#include "host/options/HostOptions.h"

#include <memory>
#include <string>

// The plug-in for a node of that program ID ("94 5A 52 33 5F 36 62 2E"), and its control's
// class in clsid. On failure returns null with a message that says what to do.
std::unique_ptr<PluginModule> LoadPluginForNode(const HostOptions& options, const std::string& programId, CLSID& clsid,
                                                std::string& error);
