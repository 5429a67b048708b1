#pragma once
// A node that counts the calls made through it and those that failed, so that a command can
// say at its end that the node did not answer (or why) rather than end as if all went well.
#include "host/node/Node.h"

#include <string>

class NodeCallTally final : public Node {
public:
    explicit NodeCallTally(Node& node) : m_node(node) {}

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

    bool AnyFailed() const { return m_reads.failed + m_writes.failed > 0; }
    // Some call failed because the node did not answer (not because it refused).
    bool AnyUnanswered() const { return m_unanswered; }
    // "3 of 40 reads and 1 of 2 writes of the node failed; the first, the read of NV 25: the
    // node does not answer." Name reads count as reads.
    std::string Summary() const;

private:
    struct Count {
        int calls = 0;
        int failed = 0;
    };

    // Counts the call; the first failure is described as "the read of NV 25: WHY".
    LONG Counted(Count& count, LONG rc, const std::string& call, const char* why);
    static std::string Part(const Count& count, const char* calls);

    Node& m_node;
    Count m_reads;
    Count m_writes;
    std::string m_firstFailure;
    bool m_unanswered = false;
};
