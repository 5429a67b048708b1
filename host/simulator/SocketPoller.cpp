/*
 * Waits with one epoll instance that holds the watched sockets and, beside them, an eventfd. Wake
 * makes the eventfd readable, which ends Wait; Wait drains it and leaves it out of the keys it
 * returns.
 */
#include "host/simulator/SocketPoller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lon {
namespace {

// Reserved: a socket watched under this key would be taken for a wake and not reported.
constexpr std::uint64_t kWakeKey = ~std::uint64_t{0};
// If more are ready, the rest are reported by later calls, since epoll here is level-triggered.
constexpr int kMostEventsAtOnce = 64;

} // namespace

SocketPoller::SocketPoller() : m_poll(::epoll_create1(EPOLL_CLOEXEC)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_poll < 0 || m_wake < 0 || !Watch(m_wake, kWakeKey))
        m_error = std::string("cannot wait on the network: ") + std::strerror(errno);
}

SocketPoller::~SocketPoller()
{
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_poll >= 0)
        ::close(m_poll);
}

bool SocketPoller::Watch(int socketFd, std::uint64_t key)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = key;
    return m_poll >= 0 && ::epoll_ctl(m_poll, EPOLL_CTL_ADD, socketFd, &event) == 0;
}

std::vector<std::uint64_t> SocketPoller::Wait(std::optional<Milliseconds> timeout)
{
    epoll_event events[kMostEventsAtOnce];
    // A timeout already past becomes 0, since a negative one would make epoll_wait wait forever.
    const int wait = timeout ? static_cast<int>(std::max<Milliseconds::rep>(0, timeout->count())) : -1;
    const int ready = ::epoll_wait(m_poll, events, kMostEventsAtOnce, wait);
    std::vector<std::uint64_t> keys;
    // A wait that fails, for instance interrupted by a signal, gives -1, so the loop is skipped
    // and the result is empty.
    for (int i = 0; i < ready; ++i) {
        // epoll_event is packed, so its key is copied out, never bound to a reference.
        const std::uint64_t key = events[i].data.u64;
        if (key == kWakeKey)
            TakeWakes();
        else
            keys.push_back(key);
    }
    return keys;
}

void SocketPoller::Wake()
{
    // Added to the eventfd's counter, which keeps it until read, so a wake sent before Wait is not
    // lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void SocketPoller::TakeWakes()
{
    // Reading sets the counter back to 0, so several wakes end one Wait; left unread, it would end
    // every later one at once.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
}

} // namespace lon
