#pragma once
// A node whose failed calls are tried again, for the profile commands: a lost frame, or a node
// that was busy for a moment, should not fail a node of a fleet. The sheet does not use it; it
// shows what the node answers at once.
//
// A call that fails while the node answered the call before it most likely lost its frames on
// the way: it is tried again at once, a few times. A node's first call, which cannot tell yet,
// is tried again at once once. Otherwise (after those, or for a node that stopped answering)
// each try waits a pause first.
#include "host/node/Node.h"

#include <chrono>
#include <functional>

struct RetryPolicy {
    int attempts = 3;
    std::chrono::milliseconds pause{1000};
    // The tries at once, beyond the attempts, while the node answered its previous call.
    int quickAttempts = 3;
    // The same before the node was heard from.
    int firstCallQuickAttempts = 1;
    // Waits between attempts; tests pass a fake.
    std::function<void(std::chrono::milliseconds)> wait;
};

// A policy with the real clock.
RetryPolicy DefaultRetryPolicy();

class RetryingNode final : public Node {
public:
    RetryingNode(Node& node, RetryPolicy policy);

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

    // Whether a call met the host without its address (NodeCallResult::AddressLost), and
    // whether that happened before any write was made: the node was not worked on then.
    bool AddressLost() const { return m_addressLost; }
    bool AddressLostBeforeAnyWrite() const { return m_addressLost && !m_wrote; }

private:
    enum class Heard { NotYet, Answering, Silent };

    LONG Retry(const std::function<LONG()>& call);
    int QuickAttempts() const;

    Node& m_node;
    RetryPolicy m_policy;
    Heard m_heard = Heard::NotYet; // whether the node answered the last call
    bool m_addressLost = false;
    bool m_wrote = false; // a write was made, whatever became of it
};
