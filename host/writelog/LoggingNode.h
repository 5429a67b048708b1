#pragma once
// A node whose writes go to the write log: each write with the bytes sent and the host's last
// read of that NV before it, if there was one, as an intent before it is sent and with the
// node's answer after. A write whose intent cannot be logged is not sent
// (NodeCallResult::NotLogged). Reads and the name pass straight through.
#include "host/node/Node.h"
#include "host/writelog/WriteLog.h"

#include <map>
#include <string>
#include <vector>

// Who writes, and why: the entries' node, command and profile.
struct WriteContext {
    std::string node; // empty: the built-in simulated node
    std::string neuronId;
    std::string command;
    std::string profile;
    std::string profileHash;
};

// The context of a command's writes to the built-in simulated node.
inline WriteContext BuiltInNodeContext(std::string command)
{
    WriteContext context;
    context.command = std::move(command);
    return context;
}

// A log entry of the event, naming the node, the command and the profile of context.
WriteLogEntry EntryFor(const WriteContext& context, const char* event);

class LoggingNode final : public Node {
public:
    LoggingNode(Node& node, WriteLog& log, WriteContext context);

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

private:
    Node& m_node;
    WriteLog& m_log;
    WriteContext m_context;
    std::map<LONG, std::vector<BYTE>> m_lastReads;
};
