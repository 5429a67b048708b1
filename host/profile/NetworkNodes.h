#pragma once
// Commissioned nodes by name, for the profile commands: the seam to the network store and the
// LON/IP backend.
#include "host/profile/NodeSource.h"

#include <memory>
#include <string>

// The nodes of the network store at networkPath (--network; empty for its default place).
// Null with a message when there is none to use.
std::unique_ptr<NodeSource> OpenNetworkNodes(const std::string& networkPath, std::string& error);
