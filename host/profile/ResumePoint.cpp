#include "host/profile/ResumePoint.h"

#include "host/node/NodeName.h"

#include <map>

std::vector<bool> NodesAtProfile(const std::vector<WriteLogEntry>& log, const std::string& profileHash,
                                 const std::vector<NodeTarget>& nodes)
{
    // By folded name: the Neuron ID the last matching apply result gave.
    std::map<std::string, std::string> atProfile;
    for (const WriteLogEntry& entry : log) {
        if (entry.node.empty())
            continue;
        const bool broughtThere = entry.event == WriteLogEntry::ApplyResultEvent && entry.profileHash == profileHash &&
            (entry.result == "changed" || entry.result == "unchanged");
        if (broughtThere)
            atProfile[FoldedNodeName(entry.node)] = entry.neuronId;
        else
            atProfile.erase(FoldedNodeName(entry.node));
    }
    std::vector<bool> done;
    for (const NodeTarget& node : nodes) {
        const auto seen = node.IsBuiltIn() ? atProfile.end() : atProfile.find(FoldedNodeName(node.name));
        done.push_back(seen != atProfile.end() && seen->second == node.neuronId);
    }
    return done;
}
