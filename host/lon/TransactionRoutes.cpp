/*
 * Keeps at most one live (peer, id) pair per client under one mutex: Next replaces the client's
 * pair, RouteOf searches the pairs for the client an answer belongs to, and Release removes one.
 */
#include "host/lon/TransactionRoutes.h"

namespace lon {
namespace {
// Enough draws to meet a free id even when the user's other processes draw from the same
// sequence meanwhile.
constexpr int kMostDraws = 64;
} // namespace

TransactionRoutes::TransactionRoutes(std::uint32_t seed, std::shared_ptr<TransactionIdFile> file) : m_ids(seed)
{
    m_ids.Share(std::move(file));
}

std::uint8_t TransactionRoutes::Next(Client client, Ipv4 peer)
{
    std::lock_guard lock(m_mutex);
    m_live.erase(client);
    std::uint8_t id = m_ids.Next(peer);
    // With ids 4 and 5 held by others for this peer and 3 drawn last, the draws go 4, 5, 6 and 6
    // is kept.
    for (int draw = 1; draw < kMostDraws && HeldByOther(client, peer, id); ++draw)
        id = m_ids.Next(peer);
    m_live[client] = Live{peer, id};
    return id;
}

// Takes no lock itself: Next calls it with m_mutex held, and one thread must not lock a std::mutex
// twice.
bool TransactionRoutes::HeldByOther(Client client, Ipv4 peer, std::uint8_t id) const
{
    for (const auto& [other, live] : m_live)
        if (other != client && live.id == id && (live.peer == peer || live.peer.IsMulticast() || peer.IsMulticast()))
            return true;
    return false;
}

std::optional<TransactionRoutes::Client> TransactionRoutes::RouteOf(Ipv4 sender, std::uint8_t id) const
{
    std::lock_guard lock(m_mutex);
    std::optional<Client> viaGroup;
    for (const auto& [client, live] : m_live) {
        if (live.id != id)
            continue;
        if (live.peer == sender)
            return client;
        // Only remembered, since a client further on may have addressed the sender directly, and
        // that match wins.
        if (live.peer.IsMulticast())
            viaGroup = client;
    }
    return viaGroup;
}

void TransactionRoutes::Release(Client client)
{
    std::lock_guard lock(m_mutex);
    m_live.erase(client);
}

} // namespace lon
