#pragma once
// Commissioned nodes by name, for the profile commands: the nodes of the network store, each
// reached over LON/IP.
#include "host/profile/NodeSource.h"

#include <memory>
#include <optional>
#include <string>

// The nodes of the network store at networkPath (--network; empty for its default place), with
// the transmit timer (ms) and retries given in place of the stored ones. Fails with a message
// when the store cannot be opened.
Expected<std::unique_ptr<NodeSource>> OpenNetworkNodes(const std::string& networkPath,
                                                       std::optional<int> timeoutMs = std::nullopt,
                                                       std::optional<int> retries = std::nullopt);
