#pragma once
// Commissioned nodes by name, for the profile commands: the nodes of the network store, each
// reached over LON/IP.
#include "host/profile/NodeSource.h"

#include <memory>
#include <string>

// The nodes of the network store at networkPath (--network; empty for its default place).
// Null with a message when the store cannot be opened.
std::unique_ptr<NodeSource> OpenNetworkNodes(const std::string& networkPath, std::string& error);
