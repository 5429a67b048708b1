#pragma once
// A few threads that stay, each with its connection from JobConnections, working through rounds
// of indices: each thread takes the next index of the round as soon as it is done with one, and
// holds the connections' turn while it works on it (the threads share one connection where
// JobConnections has only one). Unlike RunOnNodes the threads, and so their connections, last
// from round to round.
#include "host/lon/JobConnections.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class JobPool {
public:
    // The thread's connection, or why none could be opened.
    using Work = std::function<void(std::size_t index, const Expected<NetworkConnection*>& connection)>;
    using Done = std::function<void()>;

    JobPool(JobConnections& connections, int jobs);
    // Waits for the indices in progress and drops the rest of the round (its done never runs).
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Starts a round of work(0) to work(count - 1) and returns at once; done runs after the
    // last, on the thread that finished it (at once, here, for no indices). False, and nothing
    // starts, while the last round is under way.
    bool Start(std::size_t count, Work work, Done done);

private:
    void Run();
    // The next index of the round; false when stopping.
    bool Take(std::size_t& index, Work& work);
    void Finished();

    JobConnections& m_connections;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Work m_work;
    Done m_done;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_unfinished = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
