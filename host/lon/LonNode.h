#pragma once
// A commissioned node on the network, seen through the host's node interface: Read fetches the
// NV, Write queries its config (once, unless the client's NV config memory knows it) and updates
// it by selector, ReadName gives the name the caller knows the node by. Reads are synchronous for the plug-in, so a node that does not answer
// must not hold it up: a failed transaction fails the call, and every further call fails at once
// until the back-off has passed; then one call tries the network again.
#include "host/lon/Clock.h"
#include "host/lon/LonClient.h"
#include "host/lon/LonObserver.h"
#include "host/node/Node.h"
#include "interfaces/NodeCallResult.h"

#include <map>
#include <string>
#include <vector>

namespace lon {

// The node interface's result for a transaction that ended so: 0, or a code of
// interfaces/NodeCallResult.h.
LONG NodeResultOf(LonResult result);

class LonNode final : public Node {
public:
    static constexpr Milliseconds kDefaultBackOff{1000};

    // Non-zero results of Read, Write and ReadName.
    static constexpr LONG kNoAnswer = NodeCallResult::NoAnswer; // the transaction failed or the node is backing off
    static constexpr LONG kRefused =
        NodeCallResult::Refused; // the node refused (failure code, output NV, wrong length)
    static constexpr LONG kBadArgument = NodeCallResult::BadArgument;
    static constexpr LONG kBadResponse = NodeCallResult::BadResponse;

    LonNode(LonClient& client, const Clock& clock, NodeAddress address, std::string name,
            Milliseconds backOff = kDefaultBackOff);

    // The first read of an NV after its update is taken for the update's read-back: when it
    // differs, the NV's configuration is asked again before the next update.
    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    // The node acknowledges updates it ignores, so a write of another length than the NV's
    // last fetched value is refused here and never sent, and an authenticated update is read
    // back (NodeCallResult::NotTaken when the node did not take it).
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

    // The NVs' sizes by index, as the node's program has them (the plug-in's NV table); 0 or an
    // index past the end: not known. A fetch answered with a value of another length fails
    // with kBadResponse, as one without a value does.
    void KnowNvLengths(std::vector<std::size_t> lengths) { m_knownLengths = std::move(lengths); }

    // False after a failed transaction, true again after one that the node answered.
    bool Answers() const { return m_answers; }
    // Reports backend events (transactions, retries, timeouts, back-off refusals).
    void SetObserver(LonObserver* observer);

    const NodeAddress& Address() const { return m_address; }
    const std::string& Name() const { return m_name; }

private:
    bool BackingOff() const;
    LONG Outcome(LonResult result);
    LonResult ReadBack(LONG nv, ByteView sent);
    LonResult Fetch(LONG nv, Bytes& value);
    void CheckReadBack(LONG nv, const Bytes& value);
    void ReportBackOff(std::uint8_t code) const;

    LonClient& m_client;
    const Clock& m_clock;
    NodeAddress m_address;
    std::string m_name;
    Milliseconds m_backOff;
    bool m_answers = true;
    Milliseconds m_failedAt{0};
    LonObserver* m_observer = nullptr;
    std::vector<std::size_t> m_knownLengths;
    std::map<LONG, std::size_t> m_lengths; // of each NV's last fetched value
    std::map<LONG, Bytes> m_updated;       // values sent and acknowledged, not read back yet
};

} // namespace lon
