#pragma once
// The one background executor of a network session: every piece of the window's work that
// talks to the network or waits on a file runs here, so that the window's thread never waits.
//   rounds   a few workers side by side for the rounds of node queries (JobPool)
//   actions  one worker for discovery, commissioning and winks in turn, listening for service
//            pins between them (NetworkWorker)
//   tasks    one thread for the dialogs' command runs (TaskLane)
// The round and action workers each hold a connection lent for their whole life; they exist
// once Start gave them the connections, the task lane from the first.
#include "host/lon/JobConnections.h"
#include "host/session/JobPool.h"
#include "host/session/NetworkWorker.h"
#include "host/session/TaskLane.h"

#include <memory>

class SessionExecutor {
public:
    SessionExecutor();
    // Waits for the work in progress; the work not begun is dropped (the tasks' is run).
    ~SessionExecutor();
    SessionExecutor(const SessionExecutor&) = delete;
    SessionExecutor& operator=(const SessionExecutor&) = delete;

    // Makes the round and action workers on these connections, which outlive the executor.
    // idle: as NetworkWorker::SetIdle; may be empty.
    void Start(JobConnections& connections, int roundWorkers, NetworkWorker::Idle idle);
    bool Started() const { return m_rounds != nullptr; }

    // Only once started, and not after Stop.
    JobPool& Rounds() { return *m_rounds; }
    NetworkWorker& Actions() { return *m_actions; }
    // Not after Stop.
    TaskLane& Tasks() { return *m_tasks; }

    // Ends the workers, waiting for their work in progress (the tasks' too), before what that
    // work reports to goes.
    void Stop();

private:
    std::unique_ptr<JobPool> m_rounds;
    std::unique_ptr<NetworkWorker> m_actions;
    std::unique_ptr<TaskLane> m_tasks;
};
