#include "host/lon/NetworkConnection.h"

#include "host/lon/PrivateRuntimeFolder.h"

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
    auto address = lon::SharedAddress::Open(*ip, privateFolder, shared ? std::string() : shared.Error());
    if (!address)
        return Unexpected{address.Error()};
    return std::unique_ptr<NetworkConnection>(new NetworkConnection(host, std::move(*address)));
}

NetworkConnection::NetworkConnection(const HostLonAddress& host, std::unique_ptr<lon::SharedAddress> address)
    : m_host(host), m_address(std::move(address)), m_client(*m_address, m_clock, host.Address(), host.transactions)
{
    m_client.SetKey(host.key);
}

Expected<void> NetworkConnection::JoinBroadcastGroup()
{
    lon::AddressOwner* owner = m_address->Owner();
    if (!owner)
        return Unexpected{"another zr3-host process (" + std::to_string(m_address->OwnerProcess()) +
                          ") holds the host's address " + m_address->LocalIp().Text() +
                          ", and only it hears the broadcast group. Name the node by its IP address ('zr3-host lon "
                          "discover --to IP'), or run this when that process has ended."};
    if (owner->JoinGroup())
        return {};
    return Unexpected{owner->GroupError() +
                      ". Without multicast, name the node by its IP address: 'zr3-host lon discover --to IP' lists "
                      "it, 'zr3-host lon commission NEURON_ID --name NAME --to IP' commissions it."};
}

std::optional<lon::NodeAddress> NetworkConnection::AddressOf(int subnet, int node) const
{
    return lon::NodeAddress::Derived(m_host.domain, static_cast<std::uint8_t>(subnet), static_cast<std::uint8_t>(node));
}
