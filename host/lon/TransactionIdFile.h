#pragma once
// The last transaction id used towards each peer, in a small file that every process of the
// user maps, so that two processes run one after the other (or side by side) never send a node
// the same id twice in a row: the node would take the second request for a repeat of the first
// and answer it from its cache. Entries are updated with atomic operations on the shared
// mapping, which outlives a killed process. The file's whole space is reserved before it is
// mapped, so that a store into the mapping never meets a full disk (which would be a signal).
#include "host/lon/LonTypes.h"
#include "platform/base/Expected.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lon {

class TransactionIdFile {
public:
    // Fails, with a message naming the file and the system's reason, when the file cannot be
    // created, given its space (a full disk) or mapped.
    static Expected<std::unique_ptr<TransactionIdFile>> Open(const std::string& path);
    ~TransactionIdFile();
    TransactionIdFile(const TransactionIdFile&) = delete;
    TransactionIdFile& operator=(const TransactionIdFile&) = delete;

    // The id after the last one used towards peer (1 to 15, then 1 again); first for a peer
    // not seen before. Empty when the table has no room for another peer.
    std::optional<std::uint8_t> Next(Ipv4 peer, std::uint8_t first);

private:
    struct Slot;
    TransactionIdFile(Slot* slots, std::size_t count);
    Slot* Find(Ipv4 peer);

    Slot* m_slots;
    std::size_t m_count;
};

} // namespace lon
