/*
 * Plays a set of numbered nodes in memory for tests. Select turns names into targets and Open
 * turns a target into a Node that leads to the member's front. The front records calls and hands
 * them to Written, which drops, garbles or passes on a write according to the member's switches.
 * The callbacks onOpen and onWrite let a test act at those moments.
 */
#include "tests/profile/TestFleet.h"

#include "host/node/NodeName.h"
#include "host/profile/NodeReference.h"

#include <algorithm>
#include <cstdio>

TestFleet::TestFleet(int count)
{
    for (int i = 1; i <= count; ++i) {
        const std::string name = NameOf(i);
        // The member lives on the heap, so the references to it held by the recorder and the hook
        // stay valid as the map grows. The hook also holds this, so the fleet must stay at its
        // address.
        Member& member = *(m_members[name] = std::make_unique<Member>());
        char neuronId[24];
        // The number is the last byte in hex: 10 gives "05 33 00 00 00 0A". Two digits reach as
        // far as 255.
        std::snprintf(neuronId, sizeof neuronId, "05 33 00 00 00 %02X", i);
        member.neuronId = neuronId;
        member.front.RecordInto(&member.calls);
        member.front.SetHook([this, name, &member](const NodeCall& call) { return Written(name, member, call); });
    }
}

// Writes go to the node as the member's switches say; the fleet learns of each one taken.
std::optional<NodeAnswer> TestFleet::Written(const std::string& name, Member& member, const NodeCall& call)
{
    if (call.kind != NodeCallKind::Write)
        return std::nullopt;
    if (member.ignoresWrites)
        return NodeAnswer{};
    // The call is const, so garbling works on a copy: a last byte of 0x10 reaches the node as
    // 0x11, while the recorded call is left alone.
    Bytes bytes(call.data.begin(), call.data.end());
    if (member.garblesWrites)
        bytes.back() ^= 0x01;
    const LONG rc = member.node.Write(call.nv, bytes.data(), call.length);
    if (rc == 0 && onWrite)
        onWrite(name);
    return NodeAnswer{.rc = rc};
}

std::string TestFleet::NameOf(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "room-%02d", number);
    return name;
}

std::vector<std::string> TestFleet::Writes(const std::string& name) const
{
    return m_members.at(name)->calls.Lines(0, {SheetEventKind::Write});
}

std::size_t TestFleet::TotalCalls() const
{
    std::size_t total = 0;
    for (const auto& [name, member] : m_members)
        total += member->calls.Events().size();
    return total;
}

Expected<std::vector<NodeTarget>> TestFleet::Select(const std::vector<std::string>& names, bool all)
{
    std::vector<NodeTarget> nodes;
    std::vector<std::string> chosen = names;
    if (all)
        for (const auto& [name, member] : m_members)
            chosen.push_back(name);
    for (const std::string& name : chosen) {
        // SameNodeName decides what matches, not key equality, hence the search through all
        // entries. The target then carries the member's own key, which the exact lookup in Open
        // relies on.
        const auto member = std::find_if(m_members.begin(), m_members.end(),
                                         [&name](const auto& entry) { return SameNodeName(entry.first, name); });
        if (member == m_members.end())
            return Unexpected{"no node is named '" + name + "'"};
        nodes.push_back(NodeTarget{member->first, member->second->neuronId, member->second->programId});
    }
    return nodes;
}

Expected<std::unique_ptr<Node>> TestFleet::Open(const NodeTarget& node)
{
    const auto member = m_members.find(node.name);
    if (member == m_members.end())
        return Unexpected{"no node is named '" + node.name + "'"};
    if (onOpen)
        onOpen(node.name);
    // The caller owns just this wrapper; the front and its hook belong to the fleet, which must
    // outlive it.
    return std::unique_ptr<Node>(std::make_unique<NodeReference>(member->second->front));
}
