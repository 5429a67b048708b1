#pragma once
// Commissioned nodes by name, for the profile commands: the nodes of the network store, each
// reached over LON/IP.
#include "host/profile/NodeSource.h"

#include <memory>
#include <optional>
#include <string>

class JobConnections;

// The nodes of the network store at networkPath (--network; empty for its default place), with
// the transmit timer (ms) and retries given in place of the stored ones. Fails with a message
// when the store cannot be opened. connections: those of a process that already holds the
// host's address (the network window), for the jobs to borrow; null: the source opens its own.
Expected<std::unique_ptr<NodeSource>> OpenNetworkNodes(const std::string& networkPath,
                                                       std::optional<int> timeoutMs = std::nullopt,
                                                       std::optional<int> retries = std::nullopt,
                                                       JobConnections* connections = nullptr);
