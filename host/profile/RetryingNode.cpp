#include "host/profile/RetryingNode.h"

#include "interfaces/NodeCallResult.h"

#include <thread>

RetryPolicy DefaultRetryPolicy()
{
    RetryPolicy policy;
    policy.wait = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    return policy;
}

RetryingNode::RetryingNode(Node& node, RetryPolicy policy) : m_node(node), m_policy(std::move(policy)) {}

LONG RetryingNode::Retry(const std::function<LONG()>& call)
{
    LONG rc = call();
    int quick = 0;
    int paused = 1;
    while (rc != 0 && !NodeCallResult::IsLasting(rc)) {
        if (quick < QuickAttempts()) {
            ++quick;
        } else if (paused < m_policy.attempts) {
            ++paused;
            if (m_policy.wait)
                m_policy.wait(m_policy.pause);
        } else {
            break;
        }
        rc = call();
    }
    m_heard = rc == NodeCallResult::NoAnswer ? Heard::Silent : Heard::Answering;
    m_addressLost = m_addressLost || rc == NodeCallResult::AddressLost;
    return rc;
}

int RetryingNode::QuickAttempts() const
{
    switch (m_heard) {
    case Heard::NotYet: return m_policy.firstCallQuickAttempts;
    case Heard::Answering: return m_policy.quickAttempts;
    case Heard::Silent: break;
    }
    return 0;
}

LONG RetryingNode::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    return Retry([&] { return m_node.Read(nv, buffer, length, copied); });
}

LONG RetryingNode::Write(LONG nv, const BYTE* data, LONG count)
{
    const LONG rc = Retry([&] { return m_node.Write(nv, data, count); });
    m_wrote = true;
    return rc;
}

// The name is the caller's own: it tells nothing of whether the node answers.
LONG RetryingNode::ReadName(BYTE* buffer, LONG length, LONG& copied) { return m_node.ReadName(buffer, length, copied); }
