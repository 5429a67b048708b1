#pragma once
// A thread of a network session that talks to the network, so that the window's own thread
// never waits on it. Jobs run in turn on the connection the worker holds, lent for its whole
// life, and report what they found as the session's changes. Between jobs the idle task runs,
// again and again, if one is set: it must return within a short while (a listen for a service
// pin of a few hundred ms).
#include "host/lon/JobConnections.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class NetworkWorker {
public:
    // The worker's connection, or why none could be opened.
    using Job = std::function<void(const Expected<NetworkConnection*>& connection)>;

    explicit NetworkWorker(JobConnections& connections);
    // Waits for the job in progress, drops the others and ends the thread.
    ~NetworkWorker();
    NetworkWorker(const NetworkWorker&) = delete;
    NetworkWorker& operator=(const NetworkWorker&) = delete;

    void Post(Job job);
    // Runs between jobs while it returns true; set before the first Post.
    using Idle = std::function<bool(NetworkConnection& connection)>;
    void SetIdle(Idle idle) { m_idle = std::move(idle); }

private:
    void Run();
    // The next job, or an empty one when it is time to idle; false when stopping.
    bool Next(Job& job);

    JobConnections& m_connections;
    Idle m_idle;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    bool m_started = false;
    std::thread m_thread;
};
