#pragma once
// zr3-host's commands on the LON/IP network and the network store. Each returns the process's
// exit status: 0 success, 1 failure.
#include "host/lon/NetworkConnection.h"
#include "host/lon/NetworkStore.h"
#include "host/network/NvReport.h"
#include "host/options/HostOptions.h"
#include "platform/base/Expected.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

int DiscoverNodes(const HostOptions& options);
int CommissionNode(const HostOptions& options);
int HostAddressCommand(const HostOptions& options);
int ForgetNode(const HostOptions& options);
int ListNodes(const HostOptions& options);
int NvCommand(const HostOptions& options);
int WinkNode(const HostOptions& options);

// What "zr3-host nv" does (options.argument names the node), with the same traffic and write
// log, but printing nothing: the listing or the value, or the message the command fails with.
// A write log that cannot be written gives the command's warning line on warnings.
// connection: an open one to ask the node on, of a process that holds the host's address
// already (the network window), used by this call alone meanwhile; null: one of its own.
Expected<NvReport> ReportNv(const HostOptions& options, std::ostream& warnings,
                            NetworkConnection* connection = nullptr);

// Opens the network store named by the options (or their defaults) to look at it: nothing is
// created, and a missing or empty file reads as a store without nodes. Fails with a message.
Expected<std::unique_ptr<NetworkStore>> OpenNetworkStore(const HostOptions& options);
// The same for a command that changes the store: a missing one is created.
Expected<std::unique_ptr<NetworkStore>> OpenNetworkStoreToChange(const HostOptions& options);

// lon forget on an open store: what to tell the user, or why the node was not forgotten.
Expected<std::string> ForgetNodeNamed(NetworkStore& store, const std::string& name);
