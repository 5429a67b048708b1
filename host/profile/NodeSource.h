#pragma once
// Where the profile commands get their nodes: the built-in simulated node, or commissioned
// nodes by name.
#include "host/node/Node.h"
#include "host/profile/NodeTarget.h"

#include <memory>
#include <string>
#include <vector>

class NodeSource {
public:
    virtual ~NodeSource() = default;

    // The nodes named, in the order given, or every node the source knows (all). False with a
    // message that says what to do when a node is unknown.
    virtual bool Select(const std::vector<std::string>& names, bool all, std::vector<NodeTarget>& nodes,
                        std::string& error) = 0;
    // A node object of its own for one job; called from several jobs' threads at once. Null
    // with a message when the node cannot be reached at all.
    virtual std::unique_ptr<Node> Open(const NodeTarget& node, std::string& error) = 0;
};
