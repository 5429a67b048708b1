#pragma once
// Where the profile commands get their nodes: the built-in simulated node, or commissioned
// nodes by name.
#include "host/node/Node.h"
#include "host/profile/NodeTarget.h"
#include "platform/base/Expected.h"

#include <memory>
#include <string>
#include <vector>

class NodeSource {
public:
    virtual ~NodeSource() = default;

    // The nodes named, in the order given, or every node the source knows (all). Fails with a
    // message that says what to do when a node is unknown.
    virtual Expected<std::vector<NodeTarget>> Select(const std::vector<std::string>& names, bool all) = 0;
    // A node object of its own for one job; called from several jobs' threads at once. Fails
    // with a message when the node cannot be reached at all.
    virtual Expected<std::unique_ptr<Node>> Open(const NodeTarget& node) = 0;
    // The NVs' sizes by index as the nodes' plug-in gives them (0: not given), for the nodes
    // Open gives after this: a read answered with another length fails as malformed. A source
    // whose nodes always answer with the plug-in's sizes (the built-in node) may ignore them.
    virtual void KnowNvLengths(std::vector<std::size_t> /*lengths*/) {}
    // What the user should hear once of how the nodes were reached since the last call (a job
    // that sends from another address than its own), a sentence each; emptied.
    virtual std::vector<std::string> TakeNotices() { return {}; }
};
