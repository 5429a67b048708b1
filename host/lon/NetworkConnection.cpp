#include "host/lon/NetworkConnection.h"

#include "host/base/UserFileLocation.h"

#include <filesystem>

namespace {

// $XDG_RUNTIME_DIR/zr3-host/transaction-ids (private to the user, gone at logout: the ids
// matter only for seconds), else the state folder; "" without either.
std::string TransactionIdPath()
{
    std::filesystem::path folder;
    if (const char* runtime = VariableValue("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        folder = std::filesystem::path(runtime) / "zr3-host";
    else if (const char* state = VariableValue("XDG_STATE_HOME"); state && *state == '/')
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

// One id sequence per peer for every process of the user; without the file (no home, a full
// disk) each process counts its own, from a random start.
std::shared_ptr<lon::TransactionIdFile> SharedTransactionIds()
{
    const std::string path = TransactionIdPath();
    return path.empty() ? nullptr : std::shared_ptr<lon::TransactionIdFile>(lon::TransactionIdFile::Open(path));
}

} // namespace

Expected<std::unique_ptr<NetworkConnection>> NetworkConnection::Open(const HostLonAddress& host)
{
    const std::optional<lon::Ipv4> ip = host.SendingIp();
    if (!ip)
        return Unexpected{"the host's domain " + host.domain.Text() +
                          " derives no IP address; give the address the host sends from with 'zr3-host lon address "
                          "--ip IP'."};
    std::unique_ptr<NetworkConnection> connection(new NetworkConnection(host, *ip));
    if (!connection->m_transport.Ready())
        return Unexpected{"the host cannot use its LON/IP address: " + connection->m_transport.Error()};
    return connection;
}

NetworkConnection::NetworkConnection(const HostLonAddress& host, lon::Ipv4 ip)
    : m_host(host), m_transport(ip, lon::UdpTransport::Options{false}),
      m_client(m_transport, m_clock, host.Address(), host.transactions)
{
    m_client.SetKey(host.key);
    m_client.ShareTransactionIds(SharedTransactionIds());
}

Expected<void> NetworkConnection::JoinBroadcastGroup()
{
    if (m_transport.JoinGroup())
        return {};
    return Unexpected{m_transport.GroupError() +
                      ". Without multicast, name the node by its IP address: 'zr3-host lon discover --to IP' lists "
                      "it, 'zr3-host lon commission NEURON_ID --name NAME --to IP' commissions it."};
}

std::optional<lon::NodeAddress> NetworkConnection::AddressOf(int subnet, int node) const
{
    return lon::NodeAddress::Derived(m_host.domain, static_cast<std::uint8_t>(subnet), static_cast<std::uint8_t>(node));
}
