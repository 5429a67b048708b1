#include "host/writelog/LoggingNode.h"

#include "interfaces/NodeCallResult.h"

#include <algorithm>

WriteLogEntry EntryFor(const WriteContext& context, const char* event)
{
    WriteLogEntry entry;
    entry.event = event;
    entry.node = context.node;
    entry.neuronId = context.neuronId;
    entry.command = context.command;
    entry.profile = context.profile;
    entry.profileHash = context.profileHash;
    return entry;
}

LoggingNode::LoggingNode(Node& node, WriteLog& log, WriteContext context)
    : m_node(node), m_log(log), m_context(std::move(context))
{
}

LONG LoggingNode::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    const LONG rc = m_node.Read(nv, buffer, length, copied);
    if (rc == 0)
        m_lastReads[nv].assign(buffer, buffer + std::clamp<LONG>(copied, 0, std::max<LONG>(length, 0)));
    return rc;
}

LONG LoggingNode::Write(LONG nv, const BYTE* data, LONG count)
{
    WriteLogEntry entry = EntryFor(m_context, WriteLogEntry::IntentEvent);
    entry.nv = nv;
    if (auto lastRead = m_lastReads.find(nv); lastRead != m_lastReads.end())
        entry.before = lastRead->second;
    if (data != nullptr && count > 0)
        entry.sent.assign(data, data + count);
    if (!m_log.Append(entry))
        return NodeCallResult::NotLogged;
    const LONG rc = m_node.Write(nv, data, count);
    entry.event = WriteLogEntry::WriteEvent;
    entry.rc = rc;
    m_log.Append(std::move(entry));
    return rc;
}

LONG LoggingNode::ReadName(BYTE* buffer, LONG length, LONG& copied) { return m_node.ReadName(buffer, length, copied); }
