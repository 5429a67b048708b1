#pragma once
// A node object that passes every call to a node that lives elsewhere.
#include "host/node/Node.h"

class NodeReference final : public Node {
public:
    explicit NodeReference(Node& node) : m_node(node) {}

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override
    {
        return m_node.Read(nv, buffer, length, copied);
    }
    LONG Write(LONG nv, const BYTE* data, LONG count) override { return m_node.Write(nv, data, count); }
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override { return m_node.ReadName(buffer, length, copied); }

private:
    Node& m_node;
};
