#include "host/session/NetworkWorker.h"

NetworkWorker::NetworkWorker(JobConnections& connections) : m_connections(connections) {}

NetworkWorker::~NetworkWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void NetworkWorker::Post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_started) {
            m_started = true;
            m_thread = std::thread([this] { Run(); });
        }
    }
    m_wake.notify_all();
}

bool NetworkWorker::Next(Job& job)
{
    std::unique_lock lock(m_mutex);
    if (!m_idle)
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_stopping)
        return false;
    job = nullptr;
    if (!m_jobs.empty()) {
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    }
    return true;
}

void NetworkWorker::Run()
{
    const auto lease = m_connections.Lend(); // held for the thread's life
    const auto connection = LentConnection(lease);
    if (!connection) {
        std::lock_guard lock(m_mutex);
        m_idle = nullptr;
    }
    Job job;
    while (Next(job)) {
        const auto turn = m_connections.Turn();
        if (job) {
            job(connection);
        } else if (!m_idle(**connection)) {
            std::lock_guard lock(m_mutex);
            m_idle = nullptr;
        }
    }
}
