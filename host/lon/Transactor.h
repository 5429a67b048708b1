#pragma once
// The sender's side of LonTalk transactions over one transport: a request waits for its
// response, an acknowledged message for its acknowledgement, repeating the message with the
// same transaction id each time the transmit timer runs out, up to the retry count. Each peer
// has a timer of its own, learned from its answers (PeerTimer), in a table that the
// transactors of one command may share (PeerTimerTable).
//
// Nothing is taken on faith: an answer counts only when it comes from port 2541 of the address
// the message went to (any address for a message to a group), carries the transaction's id, is
// of the awaited kind (a response with the request's success or failure code), and names no
// other domain or node in its source address. Anything else that arrives meanwhile (late or
// repeated answers, forgeries, other nodes' traffic) goes to the listener or is dropped and
// counted. An authenticated message answers the addressed node's challenge for it with the key.
// A transport that shares its address with other senders hands out the transaction ids.
#include "host/lon/AuthKey.h"
#include "host/lon/Clock.h"
#include "host/lon/LonObserver.h"
#include "host/lon/LsUdpFrame.h"
#include "host/lon/PeerTimerTable.h"
#include "host/lon/TransactionIds.h"
#include "host/lon/TransactionSettings.h"
#include "host/lon/Transport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace lon {

class Transactor {
public:
    // Unsolicited frames (service-pin messages, broadcasts) heard while waiting.
    using Listener = std::function<void(const LsUdpFrame& frame, Ipv4 from)>;
    // An answer to a broadcast request, while collecting.
    using Collector = std::function<void(const LsUdpFrame& frame, Ipv4 from)>;
    // Whether a response's APDU answers the request, beyond its code (an NV fetch's index).
    using ResponseCheck = std::function<bool(ByteView apdu)>;

    Transactor(Transport& transport, const Clock& clock, TransactionSettings settings = {}, std::uint32_t idSeed = 0);

    void SetObserver(LonObserver* observer) { m_observer = observer; }
    void SetListener(Listener listener) { m_listener = std::move(listener); }
    // Set when the transport's address is not the sender's derived address: every packet then
    // carries this source address.
    void SetArbitrarySource(std::optional<SourceAddress> source) { m_source = std::move(source); }
    // The sender's domain: an answer whose source address names another is not taken.
    void SetDomain(Domain domain) { m_domain = std::move(domain); }
    // Shares the transaction id sequence with every process that maps the same file.
    void ShareIds(std::shared_ptr<TransactionIdFile> file) { m_ids.Share(std::move(file)); }
    // Learns the peers' timers into table, with every other transactor given it (a table of its
    // own until then).
    void SharePeerTimers(std::shared_ptr<PeerTimerTable> table) { m_timers = std::move(table); }
    const TransactionSettings& Settings() const { return m_settings; }
    void SetSettings(TransactionSettings settings) { m_settings = settings; }
    // The longest the next transaction to peer can take, with the timer it has for the peer.
    Milliseconds Timeout(Ipv4 peer) const;
    // The timer learned from the peer's answers; empty before it answered a first send.
    std::optional<Milliseconds> LearnedTimer(Ipv4 peer) const;

    // frame holds the addressing and the APDU; the PDU format, type and transaction id are
    // filled in here. For the subnet/node format, subnet and node name the addressed node (they
    // are not sent). Empty when no response came.
    std::optional<LsUdpFrame> Request(Ipv4 to, LsUdpFrame frame, const ResponseCheck& check = nullptr);
    // True once acknowledged. With a key the message is sent authenticated, and a challenge from
    // the addressed node for this transaction is answered with the reply the key gives.
    bool SendAcknowledged(Ipv4 to, LsUdpFrame frame, const std::optional<AuthKey>& key = std::nullopt);
    // Sent once, nothing awaited.
    bool SendUnacknowledged(Ipv4 to, LsUdpFrame frame);
    // A request to many nodes: sent like Request, but every response during window goes to
    // collector, and the request is repeated on the transmit timer while retries remain.
    void Collect(Ipv4 to, LsUdpFrame frame, Milliseconds window, const Collector& collector);
    // Hands whatever arrives during duration to the listener; ends early once stop says so
    // after a frame.
    void Listen(Milliseconds duration, const std::function<bool()>& stop = nullptr);

    std::uint64_t Dropped() const { return m_dropped; }
    // True when the last transaction could not hand a single datagram to the transport.
    bool LastSendFailed() const { return m_lastSendFailed; }
    // True once the transport is gone for good (see Transport::Lost).
    bool TransportLost() const { return m_transport.Lost(); }

private:
    struct Pending {
        Ipv4 to;
        LsUdpFrame frame;
        Bytes datagram;
        Milliseconds started{0};
        ResponseCheck check;
        std::optional<AuthKey> key;
        bool challenged = false;
    };
    struct Received {
        LsUdpFrame frame;
        Ipv4 from;
        std::uint16_t fromPort = kPort;
    };
    enum class Expect { Response, Acknowledgement };

    Pending Start(Ipv4 to, LsUdpFrame frame, PduFormat format, std::uint8_t type);
    std::optional<LsUdpFrame> Await(Pending& pending, Expect expect);
    // The wait after the send numbered attempt; a group's timer is never learned, since many
    // answer it.
    Milliseconds WaitAfter(const Pending& pending, int attempt) const;
    // Teaches the peer's timer what the transaction came to: answered on the send numbered
    // answeredAttempt (sinceFirstSend after the first send, roundTrip after the last), or not
    // at all.
    void Learn(const Pending& pending, std::optional<int> answeredAttempt, Milliseconds sinceFirstSend,
               Milliseconds roundTrip);
    bool FromPeer(const Pending& pending, const Received& received) const;
    bool IsAnswer(const Pending& pending, Expect expect, const Received& received) const;
    bool IsChallenge(const Pending& pending, const Received& received) const;
    void AnswerChallenge(const Pending& pending, const LsUdpFrame& challenge, int attempt);
    // One frame or nothing before deadline; undecodable datagrams are dropped. answersOnly
    // leaves broadcasts queued (a transaction's answer never is one).
    std::optional<Received> ReceiveUntil(Milliseconds deadline, bool answersOnly = false);
    void Pass(const Received& received);
    void Drop(Ipv4 from);
    void Report(LonEvent::Kind kind, const Pending& pending, int attempt) const;

    Transport& m_transport;
    const Clock& m_clock;
    TransactionSettings m_settings;
    TransactionIds m_ids;
    std::shared_ptr<PeerTimerTable> m_timers = std::make_shared<PeerTimerTable>();
    std::optional<SourceAddress> m_source;
    std::optional<Domain> m_domain;
    LonObserver* m_observer = nullptr;
    Listener m_listener;
    std::uint64_t m_dropped = 0;
    bool m_lastSendFailed = false;
};

} // namespace lon
