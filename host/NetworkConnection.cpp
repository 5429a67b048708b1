#include "host/NetworkConnection.h"

std::unique_ptr<NetworkConnection> NetworkConnection::Open(const HostLonAddress& host, std::string& error)
{
    const std::optional<lon::Ipv4> ip = host.SendingIp();
    if (!ip) {
        error = "the host's domain " + host.domain.Text() +
            " derives no IP address; give the address the host sends from with 'zr3-host lon address --ip IP'.";
        return nullptr;
    }
    std::unique_ptr<NetworkConnection> connection(new NetworkConnection(host, *ip));
    if (!connection->m_transport.Ready()) {
        error = "the host cannot use its LON/IP address: " + connection->m_transport.Error();
        return nullptr;
    }
    return connection;
}

NetworkConnection::NetworkConnection(const HostLonAddress& host, lon::Ipv4 ip)
    : m_host(host), m_transport(ip, lon::UdpTransport::Options{false}), m_client(m_transport, m_clock, host.Address())
{
}

bool NetworkConnection::JoinBroadcastGroup(std::string& error)
{
    if (m_transport.JoinGroup())
        return true;
    error = m_transport.GroupError() +
        ". Without multicast, name the node by its IP address: 'zr3-host lon discover --to IP' lists it, "
        "'zr3-host lon commission NEURON_ID --name NAME --to IP' commissions it.";
    return false;
}

std::optional<lon::NodeAddress> NetworkConnection::AddressOf(int subnet, int node) const
{
    return lon::NodeAddress::Derived(m_host.domain, static_cast<std::uint8_t>(subnet), static_cast<std::uint8_t>(node));
}
