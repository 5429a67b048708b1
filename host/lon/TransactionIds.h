#pragma once
// Transaction ids per peer (the IP address a message goes to), 1 to 15 and round again (0 is
// never used): consecutive transactions to the same peer always carry different ids, whatever
// their address format. With a shared TransactionIdFile the sequence is one for every process
// of the user.
#include "host/lon/LonTypes.h"
#include "host/lon/TransactionIdFile.h"

#include <cstdint>
#include <map>
#include <memory>

namespace lon {

class TransactionIds {
public:
    // Each peer starts at 1 + seed % 15, so that two runs of the host one after the other are
    // unlikely to start with the same id even without a shared file.
    explicit TransactionIds(std::uint32_t seed = 0);

    void Share(std::shared_ptr<TransactionIdFile> file) { m_file = std::move(file); }
    std::uint8_t Next(Ipv4 peer);

private:
    std::uint8_t m_first;
    std::shared_ptr<TransactionIdFile> m_file;
    std::map<Ipv4, std::uint8_t> m_last;
};

} // namespace lon
