#include "host/session/SessionExecutor.h"

#include <utility>

SessionExecutor::SessionExecutor() : m_tasks(std::make_unique<TaskLane>()) {}

SessionExecutor::~SessionExecutor() { Stop(); }

void SessionExecutor::Start(JobConnections& connections, int roundWorkers, NetworkWorker::Idle idle)
{
    m_rounds = std::make_unique<JobPool>(connections, roundWorkers);
    m_actions = std::make_unique<NetworkWorker>(connections);
    if (idle)
        m_actions->SetIdle(std::move(idle));
    // Its thread starts now, so that the service pins are heard from the first.
    m_actions->Post([](const Expected<NetworkConnection*>&) {});
}

void SessionExecutor::Stop()
{
    m_rounds.reset();
    m_actions.reset();
    m_tasks.reset();
}
