#pragma once
// The sender's side of LonTalk transactions over one transport: a request waits for its
// response, an acknowledged message for its acknowledgement, repeating the message with the
// same transaction id each time the transmit timer runs out, up to the retry count. An answer
// counts only when its transaction id and kind match the transaction in progress and it comes
// from the addressed node; anything else that arrives meanwhile (late or repeated answers,
// other nodes' traffic) goes to the listener or is dropped and counted.
#include "host/lon/Clock.h"
#include "host/lon/LonObserver.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/TransactionIds.h"
#include "host/lon/TransactionSettings.h"
#include "host/lon/Transport.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace lon {

class Transactor {
public:
    // Unsolicited frames (service-pin messages, broadcasts) heard while waiting.
    using Listener = std::function<void(const LsUdpFrame& frame, Ipv4 from)>;
    // An answer to a broadcast request, while collecting.
    using Collector = std::function<void(const LsUdpFrame& frame, Ipv4 from)>;

    Transactor(Transport& transport, const Clock& clock, TransactionSettings settings = {}, std::uint32_t idSeed = 0);

    void SetObserver(LonObserver* observer) { m_observer = observer; }
    void SetListener(Listener listener) { m_listener = std::move(listener); }
    // Set when the transport's address is not the sender's derived address: every packet then
    // carries this source address.
    void SetArbitrarySource(std::optional<SourceAddress> source) { m_source = std::move(source); }
    const TransactionSettings& Settings() const { return m_settings; }
    void SetSettings(TransactionSettings settings) { m_settings = settings; }

    // frame holds the addressing and the APDU; the PDU format, type and transaction id are
    // filled in here. For the subnet/node format, subnet and node name the addressed node (they
    // are not sent) so that its answer is recognised even from another IP address when it
    // carries that source address. Empty when no response came.
    std::optional<LsUdpFrame> Request(Ipv4 to, LsUdpFrame frame);
    // True once acknowledged.
    bool SendAcknowledged(Ipv4 to, LsUdpFrame frame);
    // Sent once, nothing awaited.
    bool SendUnacknowledged(Ipv4 to, LsUdpFrame frame);
    // A request to many nodes: sent like Request, but every response during window goes to
    // collector, and the request is repeated on the transmit timer while retries remain.
    void Collect(Ipv4 to, LsUdpFrame frame, Milliseconds window, const Collector& collector);
    // Hands whatever arrives during duration to the listener.
    void Listen(Milliseconds duration);

    std::uint64_t Dropped() const { return m_dropped; }
    // True when the last transaction could not hand a single datagram to the transport.
    bool LastSendFailed() const { return m_lastSendFailed; }

private:
    struct Pending {
        Ipv4 to;
        LsUdpFrame frame;
        Bytes datagram;
        Milliseconds started{0};
    };
    enum class Expect { Response, Acknowledgement };

    Pending Start(Ipv4 to, LsUdpFrame frame, PduFormat format, std::uint8_t type);
    std::optional<LsUdpFrame> Await(Pending& pending, Expect expect);
    bool IsAnswer(const Pending& pending, Expect expect, const LsUdpFrame& frame, Ipv4 from) const;
    // One frame or nothing before deadline; undecodable datagrams are dropped. answersOnly
    // leaves broadcasts queued (a transaction's answer never is one).
    std::optional<std::pair<LsUdpFrame, Ipv4>> ReceiveUntil(Milliseconds deadline, bool answersOnly = false);
    void Pass(const LsUdpFrame& frame, Ipv4 from);
    void Drop(Ipv4 from);
    void Report(LonEvent::Kind kind, const Pending& pending, int attempt) const;

    Transport& m_transport;
    const Clock& m_clock;
    TransactionSettings m_settings;
    TransactionIds m_ids;
    std::optional<SourceAddress> m_source;
    LonObserver* m_observer = nullptr;
    Listener m_listener;
    std::uint64_t m_dropped = 0;
    bool m_lastSendFailed = false;
};

} // namespace lon
