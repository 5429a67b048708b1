/*
 * Puts one Transport in front of two possible ones, the owner or the guest, and sends each call to
 * whichever Current() gives. Take() chooses between them, first at Open and again after the guest
 * is lost. It replaces the present one only when it succeeds, so after Open there is always one to
 * call. Loss is looked for only after a call came back with nothing, so a working transport pays
 * nothing for it.
 */
#include "host/lon/SharedAddress.h"

#include "host/base/UserFileLocation.h"
#include "host/lon/PrivateRuntimeFolder.h"
#include "host/lon/UdpTransport.h"

#include <chrono>
#include <random>
#include <thread>

namespace lon {
namespace {

// A process that has just taken the address makes its socket a moment later.
constexpr int kGuestAttempts = 10;
// Ten attempts have at most nine waits between them, 270 ms in all.
constexpr Milliseconds kBetweenGuestAttempts{30};
// Between attempts to take over the address of a holder that ended.
constexpr Milliseconds kBetweenTakeOverAttempts{20};

// $XDG_RUNTIME_DIR/zr3-host/transaction-ids (private to the user, gone at logout: the ids
// matter only for seconds), else the state folder; "" without either.
std::string TransactionIdPath()
{
    // A runtime folder that is refused is not an error here: the search goes on with the state
    // folder.
    if (const auto runtime = RuntimeFolderFromEnvironment())
        if (const auto folder = PrivateRuntimeFolder(*runtime))
            return (*folder / "transaction-ids").string();
    std::filesystem::path folder;
    if (const char* state = VariableValue("XDG_STATE_HOME"); state && *state == '/')
        folder = std::filesystem::path(state) / "zr3-host";
    else if (const char* home = VariableValue("HOME"))
        folder = std::filesystem::path(home) / ".local/state/zr3-host";
    else
        return {};
    std::error_code ignored;
    // True only when a folder was made, so just a new one is set to 0700 and the mode of an
    // existing one is left alone. Errors are ignored here because opening the file in the folder
    // then fails and is reported.
    if (std::filesystem::create_directories(folder, ignored))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    return (folder / "transaction-ids").string();
}

// One id sequence per peer for every process of the user; without a place for the file (no
// runtime folder, state folder nor home) each process counts its own, from a random start.
Expected<std::shared_ptr<TransactionIdFile>> SharedTransactionIds()
{
    const std::string path = TransactionIdPath();
    // A null pointer is a success here and means that there is no shared file; only a file that
    // can't be opened is an error.
    if (path.empty())
        return std::shared_ptr<TransactionIdFile>();
    auto file = TransactionIdFile::Open(path);
    if (!file)
        return Unexpected{"the host cannot keep its transaction ids: " + file.Error()};
    return std::shared_ptr<TransactionIdFile>(std::move(*file));
}

std::uint32_t RandomSeed()
{
    std::random_device device;
    return device();
}

// Waits only while the holder's socket doesn't exist yet. Once its path is there, a failed Connect
// is returned without another try.
Expected<std::unique_ptr<AddressGuest>> GuestOf(const std::filesystem::path& privateFolder, Ipv4 ip)
{
    const auto socket = AddressOwner::SocketPath(privateFolder, ip);
    auto guest = AddressGuest::Connect(socket, ip);
    for (int attempt = 1; !guest && attempt < kGuestAttempts && !std::filesystem::exists(socket); ++attempt) {
        std::this_thread::sleep_for(kBetweenGuestAttempts);
        guest = AddressGuest::Connect(socket, ip);
    }
    return guest;
}

} // namespace

Expected<std::unique_ptr<SharedAddress>>
SharedAddress::Open(Ipv4 ip, std::optional<std::filesystem::path> privateFolder, std::string folderRefusal)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SharedAddress> address(new SharedAddress(ip, std::move(privateFolder), std::move(folderRefusal)));
    if (const auto taken = address->Take(); !taken)
        return Unexpected{taken.Error()};
    return address;
}

SharedAddress::SharedAddress(Ipv4 ip, std::optional<std::filesystem::path> privateFolder, std::string folderRefusal)
    : m_ip(ip), m_privateFolder(std::move(privateFolder)), m_folderRefusal(std::move(folderRefusal))
{
}

// Binding comes first, as its outcome tells whether the address is free. Only an address in use
// leads to borrowing; any other bind error is reported as it is. On failure neither m_owner nor
// m_guest has changed.
Expected<void> SharedAddress::Take()
{
    auto udp = std::make_unique<UdpTransport>(m_ip, UdpTransport::Options{false});
    if (udp->Ready()) {
        auto ids = SharedTransactionIds();
        if (!ids)
            return Unexpected{ids.Error()};
        m_owner = std::make_unique<AddressOwner>(std::move(udp), m_privateFolder, RandomSeed(), std::move(*ids));
        // The guest goes only after the owner stands, so Current() has a target throughout and
        // Borrowed() turns false.
        m_guest.reset();
        return {};
    }
    if (udp->AddressInUse() && m_privateFolder)
        if (auto guest = GuestOf(*m_privateFolder, m_ip)) {
            m_guest = std::move(*guest);
            return {};
        }
    if (udp->AddressInUse() && !m_folderRefusal.empty())
        return Unexpected{"the host cannot use its LON/IP address: " + udp->Error() +
                          ". Another zr3-host process of yours may hold it, but " + m_folderRefusal + "."};
    return Unexpected{"the host cannot use its LON/IP address: " + udp->Error()};
}

// False at once when this process holds the address, when the guest still has its owner, or when
// an earlier search gave up. m_lost is never reset, so the search is not repeated after that.
bool SharedAddress::TookOverAfterLoss()
{
    if (m_lost || !m_guest || !m_guest->Lost())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kTakeOverTime;
    // Take() runs before the clock is read, so it is tried at least once. The deadline doesn't cut
    // an attempt short: one begun at 990 ms may wait 270 ms in GuestOf and end after 1260 ms.
    while (!Take()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            m_lost = true;
            return false;
        }
        std::this_thread::sleep_for(kBetweenTakeOverAttempts);
    }
    return true;
}

Transport& SharedAddress::Current()
{
    if (m_owner)
        return *m_owner;
    return *m_guest;
}

bool SharedAddress::Send(Ipv4 to, ByteView bytes)
{
    // The bytes are sent a second time only after a takeover; any other failed send is left to the
    // caller.
    if (Current().Send(to, bytes))
        return true;
    return TookOverAfterLoss() && Current().Send(to, bytes);
}

std::optional<Datagram> SharedAddress::Receive(Milliseconds timeout)
{
    auto datagram = Current().Receive(timeout);
    // An empty result may be a plain timeout or a lost holder. After a takeover the result stays
    // empty, and the caller's next call uses the new place. The search can make this call last
    // about a second longer than timeout.
    if (!datagram)
        TookOverAfterLoss();
    return datagram;
}

std::optional<Datagram> SharedAddress::ReceiveAnswer(Milliseconds timeout)
{
    auto datagram = Current().ReceiveAnswer(timeout);
    if (!datagram)
        TookOverAfterLoss();
    return datagram;
}

std::optional<std::uint8_t> SharedAddress::NextTransactionId(Ipv4 peer)
{
    if (const auto id = Current().NextTransactionId(peer))
        return id;
    // The peer's next id is then asked of the new place; without a takeover the caller gets none.
    if (TookOverAfterLoss())
        return Current().NextTransactionId(peer);
    return std::nullopt;
}

} // namespace lon
