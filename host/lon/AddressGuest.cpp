#include "host/lon/AddressGuest.h"

#include "host/lon/PrivateRuntimeFolder.h"
#include "host/lon/RelayMessages.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lon {
namespace {

using SteadyTime = std::chrono::steady_clock;

int MillisecondsLeft(SteadyTime::time_point deadline)
{
    const auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyTime::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// The owner's first message, within kOwnerAnswers.
RelayRead Greeting(int socketFd, RelayMessage& hello)
{
    const auto deadline = SteadyTime::now() + AddressGuest::kOwnerAnswers;
    for (;;) {
        pollfd socket{socketFd, POLLIN, 0};
        if (::poll(&socket, 1, MillisecondsLeft(deadline)) <= 0)
            return RelayRead::Nothing;
        const RelayRead read = ReadRelayMessage(socketFd, hello);
        if (read != RelayRead::Nothing)
            return read;
    }
}

} // namespace

Expected<std::unique_ptr<AddressGuest>> AddressGuest::Connect(const std::filesystem::path& socketPath, Ipv4 local)
{
    const std::string path = socketPath.string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return Unexpected{"the path of the local socket " + path + " is too long"};
    if (!IsPrivateFolder(socketPath.parent_path()))
        return Unexpected{socketPath.parent_path().string() + " is not a folder of this user alone"};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return Unexpected{std::string("cannot open a local socket: ") + std::strerror(errno)};
    if (::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(socketFd);
        return Unexpected{"nobody answers at " + path + ": " + std::strerror(error)};
    }
    pid_t owner = 0;
    RelayMessage hello;
    const bool sameUser = PeerIsThisUser(socketFd, &owner);
    const RelayRead read = sameUser ? Greeting(socketFd, hello) : RelayRead::Closed;
    if (!sameUser || read != RelayRead::Message || hello.kind != RelayMessage::Kind::Hello || hello.ip != local) {
        ::close(socketFd);
        if (!sameUser)
            return Unexpected{"the process at " + path + " runs as another user"};
        if (read == RelayRead::Message && hello.kind == RelayMessage::Kind::Busy)
            return Unexpected{"the process that holds it (" + std::to_string(owner) +
                              ") serves as many others as it can"};
        return Unexpected{"the process at " + path + " does not answer as the owner of " + local.Text()};
    }
    return std::unique_ptr<AddressGuest>(new AddressGuest(socketFd, local, owner));
}

AddressGuest::AddressGuest(int socketFd, Ipv4 local, pid_t ownerProcess)
    : m_socket(socketFd), m_local(local), m_ownerProcess(ownerProcess)
{
}

AddressGuest::~AddressGuest() { ::close(m_socket); }

void AddressGuest::Lose()
{
    m_lost = true;
    m_waiting.clear();
}

bool AddressGuest::Send(Ipv4 to, ByteView bytes)
{
    if (m_lost)
        return false;
    RelayMessage message;
    message.kind = RelayMessage::Kind::Send;
    message.ip = to;
    message.bytes.assign(bytes.begin(), bytes.end());
    if (SendRelayMessage(m_socket, message, true))
        return true;
    if (errno == EPIPE || errno == ECONNRESET)
        Lose();
    return false;
}

bool AddressGuest::Read(Milliseconds timeout)
{
    if (m_lost)
        return false;
    pollfd socket{m_socket, POLLIN, 0};
    if (::poll(&socket, 1, static_cast<int>(std::max<long long>(0, timeout.count()))) <= 0)
        return true;
    for (;;) {
        RelayMessage message;
        const RelayRead read = ReadRelayMessage(m_socket, message);
        if (read == RelayRead::Closed) {
            Lose();
            return false;
        }
        if (read == RelayRead::Nothing)
            return true;
        if (message.kind == RelayMessage::Kind::Id) {
            m_id = message.id;
        } else if (message.kind == RelayMessage::Kind::Datagram) {
            if (m_waiting.size() >= kMostWaiting)
                m_waiting.pop_front();
            m_waiting.push_back(Datagram{message.ip, std::move(message.bytes), message.viaGroup, message.port});
        }
    }
}

std::optional<Datagram> AddressGuest::Receive(Milliseconds timeout)
{
    const auto deadline = SteadyTime::now() + timeout;
    while (m_waiting.empty() && Read(Milliseconds{MillisecondsLeft(deadline)}))
        if (SteadyTime::now() >= deadline)
            break;
    if (m_waiting.empty())
        return std::nullopt;
    Datagram datagram = std::move(m_waiting.front());
    m_waiting.pop_front();
    return datagram;
}

std::optional<std::uint8_t> AddressGuest::NextTransactionId(Ipv4 peer)
{
    RelayMessage request;
    request.kind = RelayMessage::Kind::IdRequest;
    request.ip = peer;
    m_id.reset();
    if (m_lost || !SendRelayMessage(m_socket, request, true)) {
        Lose();
        return std::nullopt;
    }
    const auto deadline = SteadyTime::now() + kOwnerAnswers;
    while (!m_id && Read(Milliseconds{MillisecondsLeft(deadline)}))
        if (SteadyTime::now() >= deadline) {
            Lose(); // an owner that hands out no id serves nothing
            break;
        }
    return m_id;
}

} // namespace lon
