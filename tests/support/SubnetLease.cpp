#include "tests/support/SubnetLease.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace loopback {

namespace {

constexpr int kLeasedCount = SubnetLease::kLastLeased - SubnetLease::kFirstLeased + 1;
constexpr std::uint16_t kLonIpPort = 2541;
constexpr int kProbedNodes[] = {1, 10, 100};
constexpr auto kPatience = std::chrono::seconds(60);

void MakeFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 01777) == 0)
        ::chmod(folder.c_str(), 01777); // the umask must not keep other users out
    else if (errno != EEXIST)
        throw std::runtime_error("cannot make the folder of the loopback subnets' locks " + folder + ": " +
                                 std::strerror(errno));
}

// The lock file of SUBNET, held; -1 when another process holds it.
int LockSubnet(int subnet)
{
    const std::string file = SubnetLease::Folder() + "/" + std::to_string(subnet) + ".lock";
    // flock needs only a descriptor open for reading: every user who may read the file may lock it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot open the lock of loopback subnet " + std::to_string(subnet) + ", " + file +
                                 ": " + std::strerror(errno) + " (remove the file if another user made it unreadable)");
    ::fchmod(fd, 0666); // whatever the umask of whoever made it (fails harmlessly where it is not ours)
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether nobody has IP bound on port 2541: a socket that does not reuse addresses binds only
// where no other socket is.
bool NobodyBinds(const std::string& ip)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kLonIpPort);
    ::inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

bool NobodyUses(int subnet)
{
    for (const int node : kProbedNodes)
        if (!NobodyBinds(Address(static_cast<std::uint8_t>(subnet), node)))
            return false;
    return true;
}

// Where this process starts looking: apart from where the processes before it started.
int StartingOffset()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<int>(
        (static_cast<unsigned long long>(::getpid()) * 7919u + static_cast<unsigned long long>(now)) % kLeasedCount);
}

} // namespace

SubnetLease::SubnetLease(int count)
{
    if (count < 1 || count > kLeasedCount)
        throw std::invalid_argument("a lease takes 1 to " + std::to_string(kLeasedCount) + " subnets, not " +
                                    std::to_string(count));
    MakeFolder(Folder());
    const int offset = StartingOffset();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
        for (int step = 0; step < kLeasedCount; ++step) {
            const int first = kFirstLeased + (offset + step) % kLeasedCount;
            if (first + count - 1 <= kLastLeased && TryBlock(first, count))
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    throw std::runtime_error("no " + std::to_string(count) + " consecutive loopback subnets of " +
                             std::to_string(kFirstLeased) + "-" + std::to_string(kLastLeased) +
                             " are free: other tests hold their locks in " + Folder() +
                             " or other programs have their addresses bound; end them and run again");
}

SubnetLease::~SubnetLease() { Release(); }

SubnetLease::SubnetLease(SubnetLease&& other) noexcept : m_first(other.m_first), m_locks(std::move(other.m_locks))
{
    other.m_locks.clear();
}

bool SubnetLease::TryBlock(int first, int count)
{
    for (int subnet = first; subnet < first + count; ++subnet) {
        const int fd = LockSubnet(subnet);
        if (fd < 0 || !NobodyUses(subnet)) {
            if (fd >= 0)
                ::close(fd);
            Release();
            return false;
        }
        m_locks.push_back(fd);
    }
    m_first = static_cast<std::uint8_t>(first);
    return true;
}

void SubnetLease::Release()
{
    for (const int fd : m_locks)
        ::close(fd); // closing the last descriptor of the file drops its lock
    m_locks.clear();
}

void SubnetLease::HoldAcrossExec() const
{
    for (const int fd : m_locks)
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) & ~FD_CLOEXEC);
}

std::string SubnetLease::Folder() { return "/tmp/zr3-loopback-subnets"; }

const SubnetLease& SubnetLease::OfThisProcess()
{
    static const SubnetLease lease(1);
    return lease;
}

std::string Address(std::uint8_t subnet, int node)
{
    return "127.0." + std::to_string(subnet) + "." + std::to_string(node);
}

} // namespace loopback
