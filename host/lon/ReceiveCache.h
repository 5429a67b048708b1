#pragma once
// The receiver's memory of the last transaction from each sender: a request or acknowledged
// message that repeats it (same sender, same transaction id, same bytes) within the receive
// timer is answered with the cached response, byte for byte, and not acted on again. A sender
// is forgotten once its receive timer has run out, so that memory follows the recent senders,
// not all senders ever heard.
#include "host/lon/Clock.h"
#include "host/lon/LsUdpFrame.h"

#include <map>
#include <optional>
#include <tuple>

namespace lon {

class ReceiveCache {
public:
    // Longer than a sender's whole transaction at the longest transmit timer (3072 ms, three
    // retries): a late retry must still be known as a repeat, or the message acts twice.
    static constexpr Milliseconds kDefaultReceiveTimer{12288};

    explicit ReceiveCache(Milliseconds receiveTimer = kDefaultReceiveTimer);

    // The response to send again when request repeats the last transaction from this sender;
    // empty when it is a new transaction. Each repeat starts the receive timer again.
    std::optional<Bytes> Repeat(Ipv4 from, const LsUdpFrame& request, Milliseconds now);
    // Remembers the response (possibly empty: nothing to send) to the sender's latest transaction.
    void Remember(Ipv4 from, const LsUdpFrame& request, Bytes response, Milliseconds now);
    void Clear() { m_records.clear(); }
    // The senders remembered.
    std::size_t Size() const { return m_records.size(); }

private:
    using Sender = std::tuple<Ipv4, std::uint8_t, std::uint8_t>; // IP, source subnet, source node
    struct Record {
        std::uint16_t transactionId = 0;
        PduFormat pduFormat = PduFormat::Apdu;
        std::uint8_t pduType = 0;
        std::uint8_t addressFormat = 0;
        Bytes apdu;
        Bytes response;
        Milliseconds received{0};
    };
    static Sender SenderOf(Ipv4 from, const LsUdpFrame& request);
    static bool SameTransaction(const Record& record, const LsUdpFrame& request);
    // At most once a receive timer: a sweep over every record.
    void ForgetExpired(Milliseconds now);

    Milliseconds m_receiveTimer;
    std::map<Sender, Record> m_records;
    Milliseconds m_nextSweep{0};
};

} // namespace lon
