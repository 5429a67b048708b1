#pragma once
// The simulator's state file: a header line, then each node's commissioning keyed by Neuron ID,
// one line a node (domain "-" when empty; subnet 0 when the node has no address; the domain's
// key once update domain gave one):
//   # zr3-node state
//   node 053300000A00 domain 7F0000 subnet 1 node 10 configured 1 key FFFFFFFFFFFF
// Written whole to a temporary file beside it and renamed over it, so that a crash leaves the
// old file or the new one, never half of one.
#include "host/simulator/SimulatedLonNode.h"
#include "platform/base/Expected.h"

#include <map>
#include <optional>
#include <string>

namespace lon {

class SimulatorState {
public:
    using Nodes = std::map<NeuronId, SimulatedLonNode::Config>;
    using Lines = std::map<NeuronId, int>; // the line number that gave each node

    // A missing file is an empty state; a file that is not ours fails with a message.
    // lines, when given, gets where each node's line is.
    static Expected<Nodes> Load(const std::string& path, Lines* lines = nullptr);
    static Expected<void> Save(const std::string& path, const Nodes& nodes);
    // Whether path may be written over without loading it (a start that forgets the saved
    // state): missing, or a state file whatever its lines say. Never another kind of file.
    static Expected<void> MayReplace(const std::string& path);
};

} // namespace lon
