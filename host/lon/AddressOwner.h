#pragma once
// The process that holds the host's address, and lends it: the UDP transport bound to the
// address, and a local socket in the user's private runtime folder (named after the address)
// through which other zr3-host processes of the same user send their transactions (AddressGuest).
//
// While no guest is served, the owner's transactor reads the UDP sockets itself, on its own
// thread, and the relay thread waits only for guests. Once a guest is served, the relay thread
// alone reads the UDP sockets and the local ones: every datagram that answers a guest's
// transaction goes to that guest; everything else (answers to the owner's own transactions,
// unsolicited traffic, broadcasts) waits for the owner's transactor, which reads this object as
// its transport. The relay takes the sockets over only once the transactor has left them, before
// it serves the guest's first request, so no datagram is read twice or by the wrong side; when
// the last guest has gone the transactor reads what the relay kept first, then the sockets. Guests hear no broadcasts: discovery by broadcast and service
// pins stay with the owner. Transaction ids come from one TransactionRoutes for the owner and
// every guest, so that two transactions in flight never share a (peer, id) and an answer's
// sender and id name the one transaction it is for; each side keeps its own retries, timers
// and challenges, since the answers reach it unchanged. A guest is served only when the local
// socket says it runs as this user. Knows nothing of the thread or event loop of the process.
#include "host/lon/TransactionRoutes.h"
#include "host/lon/Transport.h"
#include "host/lon/UdpTransport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lon {

class AddressOwner final : public Transport {
public:
    // The local socket's name for an address, in the private runtime folder.
    static std::filesystem::path SocketPath(const std::filesystem::path& privateFolder, Ipv4 address);
    // Datagrams waiting for the owner, each kind; the oldest go when more come.
    static constexpr std::size_t kMostWaiting = 16384;

    // udp is bound to the host's address. With a private folder the address is lent to guests
    // through a socket there; without one (or when the socket cannot be made) it is not.
    AddressOwner(std::unique_ptr<UdpTransport> udp, std::optional<std::filesystem::path> privateFolder,
                 std::uint32_t idSeed, std::shared_ptr<TransactionIdFile> idFile);
    ~AddressOwner() override;
    AddressOwner(const AddressOwner&) = delete;
    AddressOwner& operator=(const AddressOwner&) = delete;

    // Joins the broadcast group now, if not yet joined. False, with GroupError() set, when it
    // cannot be joined.
    bool JoinGroup();
    const std::string& GroupError() const { return m_udp->GroupError(); }

    Ipv4 LocalIp() const override { return m_udp->LocalIp(); }
    bool Send(Ipv4 to, ByteView bytes) override { return m_udp->Send(to, bytes); }
    std::optional<Datagram> Receive(Milliseconds timeout) override;
    std::optional<Datagram> ReceiveAnswer(Milliseconds timeout) override;
    std::optional<std::uint8_t> NextTransactionId(Ipv4 peer) override;

private:
    struct Guest {
        int socketFd = -1;
        TransactionRoutes::Client client = 0;
    };

    void Listen(const std::filesystem::path& privateFolder);
    void Relay();
    void Accept();
    // False when the guest has gone.
    bool Serve(Guest& guest);
    void Drop(Guest& guest);
    void Route(Datagram datagram);
    void KeepForOwner(Datagram datagram);
    std::optional<Datagram> Take(Milliseconds timeout, bool answersOnly);
    // A datagram from the UDP sockets before timeout, read on the caller's thread; empty as well
    // when the relay asks for the sockets.
    std::optional<Datagram> ReadOwnSockets(Milliseconds timeout, bool answersOnly);
    // The relay's side: from now on it reads the UDP sockets (once the transactor has left them),
    // or no more.
    void StartRelaying();
    void StopRelaying();
    void Wake();

    std::unique_ptr<UdpTransport> m_udp;
    TransactionRoutes m_routes;
    std::string m_socketPath;
    ino_t m_socketInode = 0;
    int m_listening = -1;
    int m_wake = -1;       // an eventfd that ends the relay's wait
    int m_readerWake = -1; // an eventfd that ends the transactor's wait on the UDP sockets
    std::atomic<bool> m_stop{false};
    // The relay thread's alone.
    std::vector<Guest> m_guests;
    TransactionRoutes::Client m_lastClient = TransactionRoutes::kOwner;
    // What waits for the owner.
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_readerLeft;
    std::atomic<bool> m_relaying{false}; // written by the relay thread alone, under m_mutex
    bool m_readingOwnSockets = false;    // the transactor waits on the UDP sockets
    std::deque<Datagram> m_answers;
    std::deque<Datagram> m_broadcasts;
    std::thread m_relay;
};

} // namespace lon
