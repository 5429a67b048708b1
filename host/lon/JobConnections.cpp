#include "host/lon/JobConnections.h"

#include <utility>

namespace {
std::string PassedOverNotice(const std::vector<std::string>& taken, const std::string& instead)
{
    std::string list;
    for (const std::string& address : taken)
        list += (list.empty() ? "" : ", ") + address;
    return "another process holds the job address " + list + ", so that job sends from " + instead + " instead";
}
} // namespace

JobConnections::JobConnections(HostLonAddress host) : m_host(std::move(host))
{
    if (!JobAddress(1))
        m_sharedTurn = std::make_unique<std::mutex>();
}

std::optional<HostLonAddress> JobConnections::JobAddress(std::size_t job) const
{
    if (job == 0)
        return m_host;
    const auto ip = m_host.SendingIp();
    if (!ip || ip->octets[0] != 127 || ip->octets[1] + job > 255)
        return std::nullopt;
    HostLonAddress address = m_host;
    lon::Ipv4 own = *ip;
    own.octets[1] = static_cast<std::uint8_t>(own.octets[1] + job);
    address.ip = own;
    return address;
}

Expected<ConnectionLease> JobConnections::Lend()
{
    std::lock_guard lock(m_mutex);
    if (m_sharedTurn && !m_connections.empty())
        return ConnectionLease(*this, *m_connections.front());
    if (!m_released.empty()) {
        NetworkConnection* reused = m_released.back();
        m_released.pop_back();
        return ConnectionLease(*this, *reused);
    }
    auto opened = OpenNext();
    if (!opened)
        return Unexpected{opened.Error()};
    return ConnectionLease(*this, **opened);
}

void JobConnections::TakeBack(NetworkConnection& connection)
{
    std::lock_guard lock(m_mutex);
    if (!m_sharedTurn)
        m_released.push_back(&connection);
}

Expected<NetworkConnection*> JobConnections::OpenNext()
{
    std::vector<std::string> passedOver;
    for (;;) {
        const std::size_t job = m_nextJob;
        const auto address = JobAddress(job);
        if (!address || m_passedOver >= kMostPassedOver)
            return Unexpected{"the host has no address left for another job; give fewer --jobs"};
        auto opened = NetworkConnection::Open(*address);
        if (!opened && job > 0) {
            ++m_nextJob;
            ++m_passedOver;
            passedOver.push_back(address->SendingIp()->Text());
            continue;
        }
        if (!opened)
            return Unexpected{opened.Error()};
        ++m_nextJob;
        if (!passedOver.empty())
            m_notices.push_back(PassedOverNotice(passedOver, address->SendingIp()->Text()));
        auto connection = std::move(*opened);
        connection->Client().SetObserver(m_observer);
        connection->Client().SetNvConfigMemory(m_memory);
        connection->Client().SharePeerTimers(m_peerTimers);
        m_connections.push_back(std::move(connection));
        return m_connections.back().get();
    }
}

std::vector<std::string> JobConnections::TakeNotices()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_notices, {});
}

std::unique_lock<std::mutex> JobConnections::Turn()
{
    if (!m_sharedTurn)
        return {};
    return std::unique_lock<std::mutex>(*m_sharedTurn);
}

void JobConnections::OverrideTransactions(std::optional<int> timeoutMs, std::optional<int> retries)
{
    std::lock_guard lock(m_mutex);
    const auto timer = timeoutMs ? std::optional(lon::Milliseconds{*timeoutMs}) : std::nullopt;
    m_host.transactions = m_host.transactions.With(timer, retries);
}

void JobConnections::SetObserver(lon::LonObserver* observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = observer;
    for (const auto& connection : m_connections)
        connection->Client().SetObserver(observer);
}

void JobConnections::SetNvConfigMemory(lon::NvConfigMemory* memory)
{
    std::lock_guard lock(m_mutex);
    m_memory = memory;
    for (const auto& connection : m_connections)
        connection->Client().SetNvConfigMemory(memory);
}
