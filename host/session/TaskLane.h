#pragma once
// A thread that runs pieces of work one after another, in the order posted: a dialog's command
// run, which takes a while and must not hold up the window's thread. Started by the first Post.
// The work borrows the connections it needs from the session (JobConnections::Lend).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TaskLane {
public:
    using Work = std::function<void()>;

    TaskLane() = default;
    // Runs the work posted, then ends the thread.
    ~TaskLane();
    TaskLane(const TaskLane&) = delete;
    TaskLane& operator=(const TaskLane&) = delete;

    void Post(Work work);
    // Returns once every piece of work posted before has run.
    void WaitIdle();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Work> m_work;
    bool m_running = false; // a piece taken from m_work is under way
    bool m_stopping = false;
    std::thread m_thread;
};
