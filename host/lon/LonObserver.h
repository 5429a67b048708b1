#pragma once
// What the network backend reports as it works, for a trace or a status display. Events are
// reported on the thread that made the call.
#include "host/lon/Clock.h"
#include "host/lon/LonTypes.h"

#include <cstdint>
#include <string>

namespace lon {

struct LonEvent {
    enum class Kind {
        Transaction, // a request or acknowledged message left for the first time
        Retry,       // the same transaction sent again after the transmit timer
        Completed,   // the answer arrived
        Timeout,     // no answer after the last retry
        Refused,     // the node answered with a failure code
        BackOff,     // a call failed at once: the node did not answer a moment ago
        Dropped,     // a datagram that was malformed, foreign or not awaited
        Challenged,  // the node challenged an authenticated message and was answered
    };

    Kind kind = Kind::Transaction;
    Ipv4 peer; // where the transaction goes, or where a dropped datagram came from
    std::uint8_t transactionId = 0;
    std::uint8_t code = 0;   // the first APDU byte of the request (NV updates: 0x80)
    int attempt = 0;         // 1 for the first send
    Milliseconds elapsed{0}; // since the transaction started
};

const char* KindName(LonEvent::Kind kind); // "transaction", "retry", ...

class LonObserver {
public:
    virtual ~LonObserver() = default;
    virtual void OnLonEvent(const LonEvent& event) = 0;
};

} // namespace lon
