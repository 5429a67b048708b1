#pragma once
// Transaction ids for every process that sends from one host address, and where each answer
// goes. The address's owner and its guests (AddressOwner) are the clients; each runs one
// transaction at a time, so a client's new id ends its previous transaction, and the live ids
// are never more than the clients. An id is handed out only when no other client's live
// transaction to the same peer (or to a group, whose answers come from anywhere) holds it:
// with fewer clients than the 15 ids there always is one, so two transactions in flight never
// share (peer, id), and an answer's (sender, id) names the one client it is for. Ids still
// follow the one sequence per peer (shared with the user's other processes through the file),
// so consecutive transactions to a node never repeat an id. Safe to call from any thread.
#include "host/lon/LonTypes.h"
#include "host/lon/TransactionIds.h"

#include <map>
#include <mutex>
#include <optional>

namespace lon {

class TransactionRoutes {
public:
    using Client = int;
    static constexpr Client kOwner = 0;
    // At most this many clients, the owner included, so that a free id always exists.
    static constexpr int kMostClients = 14;

    TransactionRoutes(std::uint32_t seed, std::shared_ptr<TransactionIdFile> file);

    // The id of client's next transaction to peer.
    std::uint8_t Next(Client client, Ipv4 peer);
    // The client whose live transaction an answer from sender with this id belongs to.
    std::optional<Client> RouteOf(Ipv4 sender, std::uint8_t id) const;
    // The client has gone: its transaction is over.
    void Release(Client client);

private:
    struct Live {
        Ipv4 peer;
        std::uint8_t id = 0;
    };
    bool HeldByOther(Client client, Ipv4 peer, std::uint8_t id) const;

    mutable std::mutex m_mutex;
    TransactionIds m_ids;
    std::map<Client, Live> m_live;
};

} // namespace lon
