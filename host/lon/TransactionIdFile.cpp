#include "host/lon/TransactionIdFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lon {

struct TransactionIdFile::Slot {
    std::uint64_t peer; // 0: free; else the peer's address with bit 32 set
    std::uint64_t lastId;
};

namespace {

constexpr std::size_t kSlots = 4096;
constexpr std::size_t kFileSize = kSlots * 16;
constexpr std::uint8_t kLastId = 15;
constexpr std::uint64_t kTaken = std::uint64_t{1} << 32;

static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

// What to do about a file that cannot be made: room first, else permissions.
std::string AdviceFor(int error)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return "free some space there and run it again";
    return "check that the folder is yours and writable, and run it again";
}

} // namespace

// posix_fallocate writes the blocks itself where the filesystem cannot reserve them. It never
// shrinks a file, and leaves a file that already has its space as it is (one made sparse by an
// older version gets its holes filled).
Expected<std::unique_ptr<TransactionIdFile>> TransactionIdFile::Open(const std::string& path)
{
    const auto failure = [&path](const char* what, int error) {
        return Unexpected{"cannot " + std::string(what) + " the transaction id file '" + path +
                          "': " + std::strerror(error) + "; " + AdviceFor(error) + "."};
    };
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure("open", errno);
    int reserved = 0;
    do
        reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(kFileSize));
    while (reserved == EINTR);
    void* mapped = reserved == 0 ? ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    const int mapError = errno;
    ::close(fd);
    if (reserved != 0)
        return failure("make room for", reserved);
    if (mapped == MAP_FAILED)
        return failure("map", mapError);
    return std::unique_ptr<TransactionIdFile>(new TransactionIdFile(static_cast<Slot*>(mapped), kSlots));
}

TransactionIdFile::TransactionIdFile(Slot* slots, std::size_t count) : m_slots(slots), m_count(count) {}

TransactionIdFile::~TransactionIdFile() { ::munmap(m_slots, kFileSize); }

std::optional<std::uint8_t> TransactionIdFile::Next(Ipv4 peer, std::uint8_t first)
{
    Slot* slot = Find(peer);
    if (!slot)
        return std::nullopt;
    std::atomic_ref<std::uint64_t> last(slot->lastId);
    std::uint64_t seen = last.load();
    std::uint8_t id = 0;
    do {
        const auto previous = static_cast<std::uint8_t>(seen);
        id = previous == 0 || previous > kLastId ? first : previous == kLastId ? 1 : previous + 1;
    } while (!last.compare_exchange_weak(seen, id));
    return id;
}

// Open addressing on the peer's address; a free slot is claimed with one compare-and-swap.
TransactionIdFile::Slot* TransactionIdFile::Find(Ipv4 peer)
{
    const std::uint64_t key = kTaken | peer.HostOrder();
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52) % m_count;
    for (std::size_t probes = 0; probes < m_count; ++probes, at = (at + 1) % m_count) {
        std::atomic_ref<std::uint64_t> owner(m_slots[at].peer);
        std::uint64_t current = owner.load();
        if (current == 0 && owner.compare_exchange_strong(current, key))
            return &m_slots[at];
        if (current == key)
            return &m_slots[at];
    }
    return nullptr;
}

} // namespace lon
