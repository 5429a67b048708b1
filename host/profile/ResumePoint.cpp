#include "host/profile/ResumePoint.h"

std::set<std::string> NodesAtProfile(const std::vector<WriteLogEntry>& log, const std::string& profileHash)
{
    std::set<std::string> nodes;
    for (const WriteLogEntry& entry : log) {
        if (entry.node.empty())
            continue;
        const bool broughtThere = entry.event == WriteLogEntry::ApplyResultEvent && entry.profileHash == profileHash &&
            (entry.result == "changed" || entry.result == "unchanged");
        if (broughtThere)
            nodes.insert(entry.node);
        else
            nodes.erase(entry.node);
    }
    return nodes;
}
