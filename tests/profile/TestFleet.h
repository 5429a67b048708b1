#pragma once
// Simulated room controllers by name ("room-01", ...) as the profile commands' node source,
// found by name in any case as the network store finds them, each with a record of the calls it received and switches for the ways a node can go wrong.
#include "host/profile/NodeSource.h"
#include "host/simulator/SimulatedNode.h"
#include "tests/support/TestNode.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TestFleet final : public NodeSource {
public:
    struct Member {
        SimulatedNode node;
        // What the profile commands reach: the node behind the double that records the calls.
        TestNode front{node};
        std::string programId = SimulatedNode::ProgramIdText();
        std::string neuronId; // "05 33 00 00 00 01" for room-01
        SheetLog calls;
        bool ignoresWrites = false; // answers 0 and keeps its value
        bool garblesWrites = false; // stores each write with its last byte changed
    };

    explicit TestFleet(int count);

    static std::string NameOf(int number); // 1 gives "room-01"

    Member& operator[](const std::string& name) { return *m_members.at(name); }
    std::vector<std::string> Writes(const std::string& name) const;
    std::size_t TotalCalls() const;

    // Called with the node's name after each write it takes, on the job's thread.
    std::function<void(const std::string&)> onWrite;
    // Called with the node's name when a job opens it, on the job's thread.
    std::function<void(const std::string&)> onOpen;

    Expected<std::vector<NodeTarget>> Select(const std::vector<std::string>& names, bool all) override;
    Expected<std::unique_ptr<Node>> Open(const NodeTarget& node) override;

private:
    std::optional<NodeAnswer> Written(const std::string& name, Member& member, const NodeCall& call);

    std::map<std::string, std::unique_ptr<Member>> m_members;
};
