#include "host/lon/NetworkConnection.h"

#include "host/base/UserFileLocation.h"
#include "host/lon/PrivateRuntimeFolder.h"

#include <random>
#include <thread>

namespace {

// A process that has just taken the address makes its socket a moment later.
constexpr int kGuestAttempts = 10;
constexpr lon::Milliseconds kBetweenGuestAttempts{30};

// $XDG_RUNTIME_DIR/zr3-host/transaction-ids (private to the user, gone at logout: the ids
// matter only for seconds), else the state folder; "" without either.
std::string TransactionIdPath()
{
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
    if (std::filesystem::create_directories(folder, ignored))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    return (folder / "transaction-ids").string();
}

// One id sequence per peer for every process of the user; without a place for the file (no
// runtime folder, state folder nor home) each process counts its own, from a random start.
Expected<std::shared_ptr<lon::TransactionIdFile>> SharedTransactionIds()
{
    const std::string path = TransactionIdPath();
    if (path.empty())
        return std::shared_ptr<lon::TransactionIdFile>();
    auto file = lon::TransactionIdFile::Open(path);
    if (!file)
        return Unexpected{"the host cannot keep its transaction ids: " + file.Error()};
    return std::shared_ptr<lon::TransactionIdFile>(std::move(*file));
}

std::uint32_t RandomSeed()
{
    std::random_device device;
    return device();
}

Expected<std::unique_ptr<lon::AddressGuest>> GuestOf(const std::filesystem::path& privateFolder, lon::Ipv4 ip)
{
    const auto socket = lon::AddressOwner::SocketPath(privateFolder, ip);
    auto guest = lon::AddressGuest::Connect(socket, ip);
    for (int attempt = 1; !guest && attempt < kGuestAttempts && !std::filesystem::exists(socket); ++attempt) {
        std::this_thread::sleep_for(kBetweenGuestAttempts);
        guest = lon::AddressGuest::Connect(socket, ip);
    }
    return guest;
}

} // namespace

Expected<std::unique_ptr<NetworkConnection>> NetworkConnection::Open(const HostLonAddress& host)
{
    return Open(host, RuntimeFolderFromEnvironment());
}

Expected<std::unique_ptr<NetworkConnection>>
NetworkConnection::Open(const HostLonAddress& host, const std::optional<std::filesystem::path>& runtimeFolder)
{
    const std::optional<lon::Ipv4> ip = host.SendingIp();
    if (!ip)
        return Unexpected{"the host's domain " + host.domain.Text() +
                          " derives no IP address; give the address the host sends from with 'zr3-host lon address "
                          "--ip IP'."};
    // Without a runtime folder the address is not shared, and there is nothing to say about it.
    const Expected<std::filesystem::path> shared =
        runtimeFolder ? PrivateRuntimeFolder(*runtimeFolder) : Expected<std::filesystem::path>(Unexpected{});
    const auto privateFolder = shared ? std::optional(*shared) : std::nullopt;
    auto udp = std::make_unique<lon::UdpTransport>(*ip, lon::UdpTransport::Options{false});
    if (udp->Ready()) {
        auto ids = SharedTransactionIds();
        if (!ids)
            return Unexpected{ids.Error()};
        auto owner = std::make_unique<lon::AddressOwner>(std::move(udp), privateFolder, RandomSeed(), std::move(*ids));
        return std::unique_ptr<NetworkConnection>(new NetworkConnection(host, std::move(owner), nullptr));
    }
    if (udp->AddressInUse() && privateFolder)
        if (auto guest = GuestOf(*privateFolder, *ip))
            return std::unique_ptr<NetworkConnection>(new NetworkConnection(host, nullptr, std::move(*guest)));
    if (udp->AddressInUse() && !shared && !shared.Error().empty())
        return Unexpected{"the host cannot use its LON/IP address: " + udp->Error() + ". Another zr3-host process of " +
                          "yours may hold it, but " + shared.Error() + "."};
    return Unexpected{"the host cannot use its LON/IP address: " + udp->Error()};
}

NetworkConnection::NetworkConnection(const HostLonAddress& host, std::unique_ptr<lon::AddressOwner> owner,
                                     std::unique_ptr<lon::AddressGuest> guest)
    : m_host(host), m_owner(std::move(owner)), m_guest(std::move(guest)),
      m_client(Transport(), m_clock, host.Address(), host.transactions)
{
    m_client.SetKey(host.key);
}

lon::Transport& NetworkConnection::Transport()
{
    if (m_owner)
        return *m_owner;
    return *m_guest;
}

Expected<void> NetworkConnection::JoinBroadcastGroup()
{
    if (m_guest)
        return Unexpected{"another zr3-host process (" + std::to_string(m_guest->OwnerProcess()) +
                          ") holds the host's address " + m_guest->LocalIp().Text() +
                          ", and only it hears the broadcast group. Name the node by its IP address ('zr3-host lon "
                          "discover --to IP'), or run this when that process has ended."};
    if (m_owner->JoinGroup())
        return {};
    return Unexpected{m_owner->GroupError() +
                      ". Without multicast, name the node by its IP address: 'zr3-host lon discover --to IP' lists "
                      "it, 'zr3-host lon commission NEURON_ID --name NAME --to IP' commissions it."};
}

std::optional<lon::NodeAddress> NetworkConnection::AddressOf(int subnet, int node) const
{
    return lon::NodeAddress::Derived(m_host.domain, static_cast<std::uint8_t>(subnet), static_cast<std::uint8_t>(node));
}
