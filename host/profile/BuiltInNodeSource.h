#pragma once
// The built-in simulated room controller as the one node of the profile commands. It lives as
// long as the source, so within one run of zr3-host only.
#include "host/profile/NodeSource.h"
#include "host/simulator/SimulatedNode.h"

class BuiltInNodeSource final : public NodeSource {
public:
    // Only the built-in node: no names, not all.
    Expected<std::vector<NodeTarget>> Select(const std::vector<std::string>& names, bool all) override;
    Expected<std::unique_ptr<Node>> Open(const NodeTarget& node) override;

    SimulatedNode& Simulated() { return m_node; }

private:
    SimulatedNode m_node;
};
