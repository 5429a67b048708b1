/*
 * Forwards each call to the wrapped node and returns its code unchanged, so a caller sees what it
 * would see without the tally. All three calls end in Counted, which updates the counts and
 * failure notes that Summary later turns into a sentence.
 */
#include "host/script/NodeCallTally.h"

#include "interfaces/NodeCallResult.h"

LONG NodeCallTally::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    const LONG rc = m_node.Read(nv, buffer, length, copied);
    return Counted(m_reads, rc, "the read of NV " + std::to_string(nv), NodeCallResult::WhyReadFailed(rc));
}

LONG NodeCallTally::Write(LONG nv, const BYTE* data, LONG count)
{
    const LONG rc = m_node.Write(nv, data, count);
    return Counted(m_writes, rc, "the write of NV " + std::to_string(nv), NodeCallResult::WhyWriteFailed(rc));
}

LONG NodeCallTally::ReadName(BYTE* buffer, LONG length, LONG& copied)
{
    const LONG rc = m_node.ReadName(buffer, length, copied);
    return Counted(m_reads, rc, "the read of its name", NodeCallResult::WhyReadFailed(rc));
}

LONG NodeCallTally::Counted(Count& count, LONG rc, const std::string& call, const char* why)
{
    ++count.calls;
    if (rc == 0)
        return rc;
    ++count.failed;
    m_unanswered = m_unanswered || rc == NodeCallResult::NoAnswer;
    // Set once: later failures add to the counts but leave this text, so Summary names the
    // earliest failure across reads and writes.
    if (m_firstFailure.empty())
        m_firstFailure = call + ": " + why;
    return rc;
}

std::string NodeCallTally::Part(const Count& count, const char* calls)
{
    return std::to_string(count.failed) + " of " + std::to_string(count.calls) + " " + calls;
}

std::string NodeCallTally::Summary() const
{
    if (!AnyFailed())
        return {};
    std::string parts;
    if (m_reads.failed > 0)
        parts = Part(m_reads, "reads");
    // With no failed reads, parts is still empty and the sentence starts with the writes.
    if (m_writes.failed > 0)
        parts += (parts.empty() ? "" : " and ") + Part(m_writes, "writes");
    return parts + " of the node failed; the first, " + m_firstFailure + ".";
}
