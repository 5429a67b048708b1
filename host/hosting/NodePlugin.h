#pragma once
// The plug-in a node is shown with: the module given with --module, else the one registered
// for the node's program ID.
#include "host/hosting/PluginModule.h"
#include "host/options/HostOptions.h"

#include <memory>
#include <string>

#include "platform/base/Expected.h"

struct NodePlugin {
    std::unique_ptr<PluginModule> module;
    CLSID clsid{};            // its control's class
    std::string registryPath; // the registry it was found in; empty when given with --module
};

// The plug-in for a node of that program ID ("94 5A 52 33 5F 36 62 2E"), or a message that
// says what to do.
Expected<NodePlugin> LoadPluginForNode(const HostOptions& options, const std::string& programId);
