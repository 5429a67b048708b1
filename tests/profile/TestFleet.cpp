#include "tests/profile/TestFleet.h"

#include "host/Hex.h"

#include <cstdio>

class TestFleet::MemberNode final : public Node {
public:
    MemberNode(TestFleet& fleet, std::string name, Member& member)
        : m_fleet(fleet), m_name(std::move(name)), m_member(member)
    {
    }

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override
    {
        m_member.calls.push_back("read " + std::to_string(nv));
        return m_member.node.Read(nv, buffer, length, copied);
    }

    LONG Write(LONG nv, const BYTE* data, LONG count) override
    {
        std::vector<BYTE> bytes(data, data + count);
        m_member.calls.push_back("write " + std::to_string(nv) + " " + HexFromBytes(bytes));
        if (m_member.ignoresWrites)
            return 0;
        if (m_member.garblesWrites)
            bytes.back() ^= 0x01;
        const LONG rc = m_member.node.Write(nv, bytes.data(), count);
        if (rc == 0 && m_fleet.onWrite)
            m_fleet.onWrite(m_name);
        return rc;
    }

    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override
    {
        return m_member.node.ReadName(buffer, length, copied);
    }

private:
    TestFleet& m_fleet;
    std::string m_name;
    Member& m_member;
};

TestFleet::TestFleet(int count)
{
    for (int i = 1; i <= count; ++i)
        m_members[NameOf(i)] = std::make_unique<Member>();
}

std::string TestFleet::NameOf(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "room-%02d", number);
    return name;
}

std::vector<std::string> TestFleet::Writes(const std::string& name) const
{
    std::vector<std::string> writes;
    for (const std::string& call : m_members.at(name)->calls)
        if (call.rfind("write", 0) == 0)
            writes.push_back(call);
    return writes;
}

std::size_t TestFleet::TotalCalls() const
{
    std::size_t total = 0;
    for (const auto& [name, member] : m_members)
        total += member->calls.size();
    return total;
}

bool TestFleet::Select(const std::vector<std::string>& names, bool all, std::vector<NodeTarget>& nodes,
                       std::string& error)
{
    std::vector<std::string> chosen = names;
    if (all)
        for (const auto& [name, member] : m_members)
            chosen.push_back(name);
    for (const std::string& name : chosen) {
        const auto member = m_members.find(name);
        if (member == m_members.end()) {
            error = "no node is named '" + name + "'";
            return false;
        }
        nodes.push_back(NodeTarget{name, "", member->second->programId});
    }
    return true;
}

std::unique_ptr<Node> TestFleet::Open(const NodeTarget& node, std::string& error)
{
    const auto member = m_members.find(node.name);
    if (member == m_members.end()) {
        error = "no node is named '" + node.name + "'";
        return nullptr;
    }
    return std::make_unique<MemberNode>(*this, node.name, *member->second);
}
