#pragma once
// What a network session's background work found, reported to its listener as it happens, on
// the executor's threads (the window posts each to its own thread).
#include "host/lon/LonClient.h"
#include "host/lon/LonTypes.h"
#include "host/network/NodeCommissioner.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace session {

// Whether a node of the store answered this round's query.
struct NodeState {
    std::string name;
    bool answers = false;
};

// A round of queries ended; the time of the last write of each node, by its name as the write
// log has it ("" for the built-in node).
struct StatesChecked {
    std::map<std::string, std::string> lastWrites;
};

// What a discovery heard; problem says why it could not listen, when it could not.
struct DevicesFound {
    std::vector<lon::DiscoveredNode> found;
    std::string problem;
};

// An unconfigured device sent its service pin.
struct ServicePinHeard {
    lon::DiscoveredNode found;
};

// A commission ended: the store holds the node when it was commissioned (or done already).
struct CommissionEnded {
    lon::NeuronId id;
    NodeCommissioner::Outcome outcome;
};

// Something the user should read: a wink's result, a connection that could not be had.
struct Notice {
    std::string message;
};

} // namespace session

using SessionChange = std::variant<session::NodeState, session::StatesChecked, session::DevicesFound,
                                   session::ServicePinHeard, session::CommissionEnded, session::Notice>;
