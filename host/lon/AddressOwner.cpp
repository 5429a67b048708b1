#include "host/lon/AddressOwner.h"

#include "host/lon/LsUdpFrame.h"
#include "host/lon/RelayMessages.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lon {
namespace {

// What only a transaction's sender waits for.
bool AnswersATransaction(const LsUdpFrame& frame)
{
    return frame.IsSpdu(SpduType::Response) || frame.IsTpdu(TpduType::Acknowledgement) ||
        frame.IsAuth(AuthType::Challenge);
}

void Signal(int eventFd)
{
    const std::uint64_t one = 1;
    if (eventFd >= 0) [[maybe_unused]]
        auto written = ::write(eventFd, &one, sizeof one);
}

void Drain(int eventFd)
{
    std::uint64_t count = 0;
    [[maybe_unused]] auto read = ::read(eventFd, &count, sizeof count);
}

void KeepAtMost(std::deque<Datagram>& queue, Datagram datagram)
{
    if (queue.size() >= AddressOwner::kMostWaiting)
        queue.pop_front();
    queue.push_back(std::move(datagram));
}

} // namespace

std::filesystem::path AddressOwner::SocketPath(const std::filesystem::path& privateFolder, Ipv4 address)
{
    return privateFolder / ("host-" + address.Text());
}

AddressOwner::AddressOwner(std::unique_ptr<UdpTransport> udp, std::optional<std::filesystem::path> privateFolder,
                           std::uint32_t idSeed, std::shared_ptr<TransactionIdFile> idFile)
    : m_udp(std::move(udp)), m_routes(idSeed, std::move(idFile))
{
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_readerWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (privateFolder)
        Listen(*privateFolder);
    m_relay = std::thread([this] { Relay(); });
}

AddressOwner::~AddressOwner()
{
    m_stop = true;
    Wake();
    m_relay.join();
    // The address is still held here, so no other owner can have put its socket in this place:
    // the name goes before the address is let go.
    struct stat status {};
    if (!m_socketPath.empty() && ::lstat(m_socketPath.c_str(), &status) == 0 && status.st_ino == m_socketInode)
        ::unlink(m_socketPath.c_str());
    if (m_listening >= 0)
        ::close(m_listening);
    // The address is free before the guests hear of the end, so that one of them can take it.
    m_udp.reset();
    for (Guest& guest : m_guests)
        ::close(guest.socketFd);
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_readerWake >= 0)
        ::close(m_readerWake);
}

// A socket found at the name is a dead owner's: this process holds the address now.
void AddressOwner::Listen(const std::filesystem::path& privateFolder)
{
    const std::string path = SocketPath(privateFolder, LocalIp()).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socketFd < 0)
        return;
    ::unlink(path.c_str());
    struct stat status {};
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(socketFd, 16) != 0 ||
        ::lstat(path.c_str(), &status) != 0) {
        ::close(socketFd);
        return;
    }
    m_listening = socketFd;
    m_socketPath = path;
    m_socketInode = status.st_ino;
}

bool AddressOwner::JoinGroup()
{
    if (!m_udp->JoinGroup())
        return false;
    Wake(); // the relay waits on the group socket from now on
    return true;
}

void AddressOwner::Wake() { Signal(m_wake); }

void AddressOwner::Relay()
{
    std::vector<pollfd> sockets;
    while (!m_stop) {
        // A negative descriptor is left out of the poll: the UDP sockets are the transactor's
        // while no guest is served.
        const bool relaying = m_relaying;
        sockets.clear();
        sockets.push_back({m_wake, POLLIN, 0});
        sockets.push_back({relaying ? m_udp->UnicastSocket() : -1, POLLIN, 0});
        sockets.push_back({relaying ? m_udp->GroupSocket() : -1, POLLIN, 0});
        sockets.push_back({m_listening, POLLIN, 0});
        for (const Guest& guest : m_guests)
            sockets.push_back({guest.socketFd, POLLIN, 0});
        if (::poll(sockets.data(), sockets.size(), -1) < 0)
            continue;
        if (sockets[0].revents != 0)
            Drain(m_wake);
        if (relaying && (sockets[1].revents | sockets[2].revents) != 0)
            while (auto datagram = m_udp->Receive(Milliseconds{0}))
                Route(std::move(*datagram));
        // Guests first, by their place in the poll: accepting one moves the others.
        for (std::size_t i = m_guests.size(); i-- > 0;)
            if (sockets[4 + i].revents != 0 && !Serve(m_guests[i])) {
                Drop(m_guests[i]);
                m_guests.erase(m_guests.begin() + static_cast<std::ptrdiff_t>(i));
            }
        if (sockets[3].revents != 0)
            Accept();
        if (m_guests.empty() && m_relaying)
            StopRelaying();
    }
}

void AddressOwner::StartRelaying()
{
    std::unique_lock lock(m_mutex);
    m_relaying = true;
    Signal(m_readerWake);
    m_readerLeft.wait(lock, [this] { return !m_readingOwnSockets; });
}

void AddressOwner::StopRelaying()
{
    {
        std::lock_guard lock(m_mutex);
        m_relaying = false;
    }
    m_arrived.notify_all();
}

void AddressOwner::Accept()
{
    for (;;) {
        const int socketFd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socketFd < 0)
            return;
        if (!PeerIsThisUser(socketFd)) {
            ::close(socketFd);
            continue;
        }
        RelayMessage hello;
        hello.ip = LocalIp();
        if (static_cast<int>(m_guests.size()) + 1 >= TransactionRoutes::kMostClients) {
            hello.kind = RelayMessage::Kind::Busy;
            SendRelayMessage(socketFd, hello, false);
            ::close(socketFd);
            continue;
        }
        if (!SendRelayMessage(socketFd, hello, false)) {
            ::close(socketFd);
            continue;
        }
        if (!m_relaying)
            StartRelaying();
        m_guests.push_back(Guest{socketFd, ++m_lastClient});
    }
}

bool AddressOwner::Serve(Guest& guest)
{
    for (;;) {
        RelayMessage message;
        const RelayRead read = ReadRelayMessage(guest.socketFd, message);
        if (read == RelayRead::Closed)
            return false;
        if (read == RelayRead::Nothing)
            return true;
        if (message.kind == RelayMessage::Kind::Send) {
            m_udp->Send(message.ip, message.bytes);
        } else if (message.kind == RelayMessage::Kind::IdRequest) {
            RelayMessage answer;
            answer.kind = RelayMessage::Kind::Id;
            answer.ip = message.ip;
            answer.id = m_routes.Next(guest.client, message.ip);
            // The guest waits for this answer: a full socket means it stopped reading.
            if (!SendRelayMessage(guest.socketFd, answer, false))
                return false;
        }
    }
}

void AddressOwner::Drop(Guest& guest)
{
    m_routes.Release(guest.client);
    ::close(guest.socketFd);
}

void AddressOwner::Route(Datagram datagram)
{
    if (!datagram.viaGroup)
        if (const auto frame = LsUdpFrame::Decode(datagram.bytes); frame && AnswersATransaction(*frame)) {
            const auto client = m_routes.RouteOf(datagram.from, static_cast<std::uint8_t>(frame->transactionId));
            const auto guest = std::find_if(m_guests.begin(), m_guests.end(),
                                            [&](const Guest& g) { return client && g.client == *client; });
            if (guest != m_guests.end()) {
                RelayMessage message;
                message.kind = RelayMessage::Kind::Datagram;
                message.ip = datagram.from;
                message.port = datagram.fromPort;
                message.bytes = std::move(datagram.bytes);
                SendRelayMessage(guest->socketFd, message, false); // a guest that lags loses it, as UDP would
                return;
            }
        }
    KeepForOwner(std::move(datagram));
}

void AddressOwner::KeepForOwner(Datagram datagram)
{
    {
        std::lock_guard lock(m_mutex);
        KeepAtMost(datagram.viaGroup ? m_broadcasts : m_answers, std::move(datagram));
    }
    m_arrived.notify_all();
}

// What the relay kept comes first: it came before anything still in the sockets.
std::optional<Datagram> AddressOwner::Take(Milliseconds timeout, bool answersOnly)
{
    const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, Milliseconds{0});
    std::unique_lock lock(m_mutex);
    const auto waiting = [&] { return !m_answers.empty() || (!answersOnly && !m_broadcasts.empty()); };
    for (;;) {
        if (waiting()) {
            std::deque<Datagram>& queue = m_answers.empty() ? m_broadcasts : m_answers;
            Datagram datagram = std::move(queue.front());
            queue.pop_front();
            return datagram;
        }
        if (!m_relaying) {
            m_readingOwnSockets = true;
            lock.unlock();
            auto datagram = ReadOwnSockets(std::chrono::ceil<Milliseconds>(deadline - std::chrono::steady_clock::now()),
                                           answersOnly);
            lock.lock();
            m_readingOwnSockets = false;
            m_readerLeft.notify_all();
            if (datagram)
                return datagram;
        } else {
            m_arrived.wait_until(lock, deadline, [&] { return waiting() || !m_relaying; });
        }
        if (!waiting() && std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
    }
}

// Waits on the sockets and on the relay's call for them; a stale call is passed over.
std::optional<Datagram> AddressOwner::ReadOwnSockets(Milliseconds timeout, bool answersOnly)
{
    pollfd sockets[3] = {{m_udp->UnicastSocket(), POLLIN, 0},
                         {answersOnly ? -1 : m_udp->GroupSocket(), POLLIN, 0},
                         {m_readerWake, POLLIN, 0}};
    if (::poll(sockets, 3, static_cast<int>(std::max<long long>(0, timeout.count()))) <= 0)
        return std::nullopt;
    if (sockets[2].revents != 0)
        Drain(m_readerWake);
    if (sockets[0].revents != 0)
        return m_udp->ReceiveAnswer(Milliseconds{0});
    if (sockets[1].revents != 0)
        return m_udp->ReceiveBroadcast(Milliseconds{0});
    return std::nullopt;
}

std::optional<Datagram> AddressOwner::Receive(Milliseconds timeout) { return Take(timeout, false); }

std::optional<Datagram> AddressOwner::ReceiveAnswer(Milliseconds timeout) { return Take(timeout, true); }

std::optional<std::uint8_t> AddressOwner::NextTransactionId(Ipv4 peer)
{
    return m_routes.Next(TransactionRoutes::kOwner, peer);
}

} // namespace lon
