#pragma once
// Waits on many sockets at once until one can be read, a timeout passes or another thread
// wakes it: how one thread serves every node of a simulator and sleeps while there is no work.
#include "host/lon/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lon {

class SocketPoller {
public:
    SocketPoller();
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    // What went wrong while opening; empty when ready.
    const std::string& Error() const { return m_error; }

    // From now on Wait reports key while socketFd can be read. A socket leaves by being closed.
    bool Watch(int socketFd, std::uint64_t key);
    // The keys of the sockets that can be read; empty when the timeout passed or Wake was
    // called. No timeout: waits until one of those happens.
    std::vector<std::uint64_t> Wait(std::optional<Milliseconds> timeout);
    // Ends the current or the next Wait; from any thread.
    void Wake();

private:
    void TakeWakes();

    int m_poll = -1;
    int m_wake = -1;
    std::string m_error;
};

} // namespace lon
