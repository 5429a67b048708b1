#pragma once
// The node the host serves to the plug-in: the built-in simulated room controller, or a
// commissioned node on the LON/IP network (open --node, run --node).
#include "host/lon/LonNode.h"
#include "host/lon/NetworkConnection.h"
#include "host/lon/NetworkStore.h"
#include "host/options/HostOptions.h"
#include "host/simulator/SimulatedNode.h"
#include "host/writelog/LoggingNode.h"
#include "platform/base/Expected.h"

#include <memory>
#include <string>

class ServedNode {
public:
    // The simulated node without --node, else the node of that name in the network store.
    // Fails with a message that says what to do when the node is unknown or the network
    // cannot be reached.
    static Expected<std::unique_ptr<ServedNode>> ForOptions(const HostOptions& options);

    Node& Get();
    // Null for a network node.
    SimulatedNode* Simulated() { return m_simulated.get(); }
    // Null for the simulated node.
    lon::LonNode* Network() { return m_network.get(); }

    // The program ID the plug-in is looked up by, as the registry writes it.
    const std::string& ProgramIdText() const { return m_programId; }
    // The name the plug-in reads.
    std::string Name() const;
    // "the built-in simulated node", or "the network node 'Room 1' at 127.0.200.10".
    std::string Description() const;
    // Who the command's writes go to, for the write log.
    WriteContext WriteContextFor(const std::string& command) const;

private:
    ServedNode() = default;

    std::unique_ptr<SimulatedNode> m_simulated;
    std::unique_ptr<NetworkStore> m_store; // keeps the node's NV configuration answers
    std::unique_ptr<NetworkConnection> m_connection;
    std::unique_ptr<lon::LonNode> m_network;
    std::string m_programId;
    std::string m_neuronId; // empty for the simulated node
};
