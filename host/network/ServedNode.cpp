/*
 * Builds the node the host serves and answers questions about it. ForOptions fills either the
 * simulated node or the chain of store, connection and network node, returning the first error it
 * meets. A network node needs its steps in that order, since each one uses what the step before it
 * produced. The other methods pick the branch by testing m_network.
 */
#include "host/network/ServedNode.h"

#include "host/base/UserText.h"
#include "host/network/NetworkCommands.h"

Expected<std::unique_ptr<ServedNode>> ServedNode::ForOptions(const HostOptions& options)
{
    std::unique_ptr<ServedNode> served(new ServedNode);
    if (options.node.empty()) {
        served->m_simulated = std::make_unique<SimulatedNode>();
        served->m_programId = SimulatedNode::ProgramIdText();
        return served;
    }
    auto opened = OpenNetworkStore(options);
    if (!opened)
        return Unexpected{opened.Error()};
    served->m_store = std::move(*opened);
    NetworkStore* store = served->m_store.get();
    const auto node = store->NamedNode(options.node);
    if (!node)
        return Unexpected{node.Error()};
    auto host = store->HostAddress();
    if (!host)
        return host.Failure();
    host->transactions = TransactionSettingsFor(options, host->transactions);
    auto connection = NetworkConnection::Open(*host);
    if (!connection)
        return Unexpected{connection.Error()};
    served->m_connection = std::move(*connection);
    // The client is given a raw pointer, so the store must outlive the connection: m_store is
    // declared before m_connection and is therefore destroyed after it.
    served->m_connection->Client().SetNvConfigMemory(store);
    const auto address = served->m_connection->AddressOf(node->subnet, node->node);
    if (!address)
        return Unexpected{lon::NodeAddress::NotDerivedText(host->domain, Quoted(node->name)) + "."};
    served->m_network = std::make_unique<lon::LonNode>(served->m_connection->Client(), served->m_connection->Clock(),
                                                       *address, node->name);
    served->m_programId = node->programId.Text();
    served->m_neuronId = node->neuronId.Text();
    return served;
}

Node& ServedNode::Get()
{
    if (m_network)
        return *m_network;
    return *m_simulated;
}

std::string ServedNode::Name() const
{
    if (m_network)
        return m_network->Name();
    const auto& name = m_simulated->Name();
    return std::string(name.begin(), name.end());
}

std::string ServedNode::Description() const
{
    if (!m_network)
        return "the built-in simulated node";
    return "the network node '" + m_network->Name() + "' at " + m_network->Address().ip.Text();
}

WriteContext ServedNode::WriteContextFor(const std::string& command) const
{
    WriteContext context;
    context.command = command;
    // For the simulated node, node and neuronId keep the defaults of WriteContext.
    if (m_network) {
        context.node = m_network->Name();
        context.neuronId = m_neuronId;
    }
    return context;
}
