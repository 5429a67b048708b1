#include "host/profile/BuiltInNodeSource.h"

#include "host/profile/NodeReference.h"

Expected<std::vector<NodeTarget>> BuiltInNodeSource::Select(const std::vector<std::string>& names, bool all)
{
    if (!names.empty() || all)
        return Unexpected{"the built-in simulated node has no name; give --simulated alone to use it"};
    return std::vector<NodeTarget>{NodeTarget{"", "", SimulatedNode::ProgramIdText()}};
}

Expected<std::unique_ptr<Node>> BuiltInNodeSource::Open(const NodeTarget& node)
{
    if (!node.IsBuiltIn())
        return Unexpected{"'" + node.name + "' is not the built-in simulated node"};
    return std::unique_ptr<Node>(std::make_unique<NodeReference>(m_node));
}
