#pragma once
// A node whose calls each hold the turn of the connections it shares with the window's
// workers (off loopback they share one client, which takes one call at a time).
#include "host/lon/JobConnections.h"
#include "host/node/Node.h"

class TurnTakingNode final : public Node {
public:
    TurnTakingNode(Node& node, JobConnections& connections) : m_node(node), m_connections(connections) {}

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override
    {
        const auto turn = m_connections.Turn();
        return m_node.Read(nv, buffer, length, copied);
    }
    LONG Write(LONG nv, const BYTE* data, LONG count) override
    {
        const auto turn = m_connections.Turn();
        return m_node.Write(nv, data, count);
    }
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override
    {
        const auto turn = m_connections.Turn();
        return m_node.ReadName(buffer, length, copied);
    }

private:
    Node& m_node;
    JobConnections& m_connections;
};
