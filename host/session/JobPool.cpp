#include "host/session/JobPool.h"

#include <algorithm>

JobPool::JobPool(JobConnections& connections, int jobs) : m_connections(connections)
{
    for (int i = 0; i < std::max(jobs, 1); ++i)
        m_threads.emplace_back([this] { Run(); });
}

JobPool::~JobPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool JobPool::Start(std::size_t count, Work work, Done done)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_unfinished > 0)
            return false;
        if (count > 0) {
            m_work = std::move(work);
            m_done = std::move(done);
            m_count = count;
            m_next = 0;
            m_unfinished = count;
        }
    }
    if (count == 0) {
        if (done)
            done();
        return true;
    }
    m_wake.notify_all();
    return true;
}

bool JobPool::Take(std::size_t& index, Work& work)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || m_next < m_count; });
    if (m_stopping)
        return false;
    index = m_next++;
    work = m_work;
    return true;
}

void JobPool::Finished()
{
    Done done;
    {
        std::lock_guard lock(m_mutex);
        if (--m_unfinished > 0)
            return;
        done = std::move(m_done);
        m_work = nullptr;
        m_count = 0;
        m_next = 0;
    }
    if (done)
        done();
}

void JobPool::Run()
{
    const auto lease = m_connections.Lend(); // held for the thread's life
    const auto connection = LentConnection(lease);
    std::size_t index = 0;
    Work work;
    while (Take(index, work)) {
        {
            const auto turn = m_connections.Turn();
            work(index, connection);
        }
        Finished();
    }
}
