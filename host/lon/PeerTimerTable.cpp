/*
 * Keeps one PeerTimer for each peer and one for each path, and answers a question about a peer
 * from both. The public methods take the mutex once and then use the private lookups, which don't
 * lock. A first-send round trip feeds both timers, while late or missing answers reach only the
 * peer's own, so one slow peer can't lengthen its path's timer.
 */
#include "host/lon/PeerTimerTable.h"

namespace lon {

std::uint32_t PeerTimerTable::PathOf(Ipv4 peer) { return peer.HostOrder() >> 8; }

const PeerTimer* PeerTimerTable::Known(Ipv4 peer) const
{
    const auto known = m_peers.find(peer);
    return known == m_peers.end() ? nullptr : &known->second;
}

// Call with the mutex held; locking again here would deadlock, as std::mutex is not recursive.
std::optional<Milliseconds> PeerTimerTable::KnownPathTimer(Ipv4 peer) const
{
    const auto path = m_paths.find(PathOf(peer));
    return path == m_paths.end() ? std::nullopt : path->second.Learned();
}

Milliseconds PeerTimerTable::WaitAfter(Ipv4 peer, int attempt, const TransactionSettings& settings) const
{
    std::lock_guard lock(m_mutex);
    const PeerTimer* known = Known(peer);
    // An unknown peer is answered by a temporary fresh timer, so asking adds no entry.
    return (known ? *known : PeerTimer{}).WaitAfter(attempt, settings, KnownPathTimer(peer));
}

Milliseconds PeerTimerTable::Timeout(Ipv4 peer, const TransactionSettings& settings) const
{
    std::lock_guard lock(m_mutex);
    const PeerTimer* known = Known(peer);
    return (known ? *known : PeerTimer{}).Timeout(settings, KnownPathTimer(peer));
}

std::optional<Milliseconds> PeerTimerTable::Learned(Ipv4 peer) const
{
    std::lock_guard lock(m_mutex);
    const PeerTimer* known = Known(peer);
    return known ? known->Learned() : std::nullopt;
}

std::optional<Milliseconds> PeerTimerTable::PathTimer(Ipv4 peer) const
{
    std::lock_guard lock(m_mutex);
    return KnownPathTimer(peer);
}

void PeerTimerTable::AnsweredFirstSend(Ipv4 peer, Milliseconds roundTrip)
{
    std::lock_guard lock(m_mutex);
    // The first report makes the entry.
    m_peers[peer].AnsweredFirstSend(roundTrip);
    m_paths[PathOf(peer)].AnsweredFirstSend(roundTrip);
}

void PeerTimerTable::AnsweredAfterRepeats(Ipv4 peer, Milliseconds sinceFirstSend)
{
    std::lock_guard lock(m_mutex);
    m_peers[peer].AnsweredAfterRepeats(sinceFirstSend);
}

void PeerTimerTable::Unanswered(Ipv4 peer)
{
    std::lock_guard lock(m_mutex);
    m_peers[peer].Unanswered();
}

} // namespace lon
