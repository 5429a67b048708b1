#include "host/profile/BuiltInNodeSource.h"

#include "host/profile/NodeReference.h"

bool BuiltInNodeSource::Select(const std::vector<std::string>& names, bool all, std::vector<NodeTarget>& nodes,
                               std::string& error)
{
    if (!names.empty() || all) {
        error = "the built-in simulated node has no name; give --simulated alone to use it";
        return false;
    }
    nodes = {NodeTarget{"", "", SimulatedNode::ProgramIdText()}};
    return true;
}

std::unique_ptr<Node> BuiltInNodeSource::Open(const NodeTarget& node, std::string& error)
{
    if (!node.IsBuiltIn()) {
        error = "'" + node.name + "' is not the built-in simulated node";
        return nullptr;
    }
    return std::make_unique<NodeReference>(m_node);
}
