#pragma once
// Runs a dialog's network work in the background, one piece at a time, and hands the result
// back to the dialog's (the GUI) thread through a queued invocation, so that the GUI never
// waits on the network. The work runs on the session's task lane (SessionExecutor), or on a lane
// of the task's own for a dialog without a session. The destructor waits for work in progress;
// a result that comes after the dialog is gone is dropped with the dialog's posted events.
#include "host/session/NetworkSession.h"
#include "host/session/TaskLane.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

class BackgroundTask {
public:
    explicit BackgroundTask(QObject& context, NetworkSession* session = nullptr)
        : m_context(context), m_lane(session ? &session->Tasks() : nullptr)
    {
    }
    ~BackgroundTask() { Wait(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // True from Run until its done has been called.
    bool Busy() const { return m_busy; }

    // Calls work on the lane, then done(result) on the context's thread. Only when not busy.
    template <class Result>
    void Run(std::function<Result()> work, std::function<void(Result)> done)
    {
        Wait();
        m_busy = true;
        Lane().Post([this, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work());
            QMetaObject::invokeMethod(
                &m_context,
                [this, done = std::move(done), result] {
                    m_busy = false;
                    done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }

private:
    TaskLane& Lane()
    {
        if (!m_lane) {
            m_ownLane = std::make_unique<TaskLane>();
            m_lane = m_ownLane.get();
        }
        return *m_lane;
    }
    void Wait()
    {
        if (m_lane)
            m_lane->WaitIdle();
    }

    QObject& m_context;
    TaskLane* m_lane;
    std::unique_ptr<TaskLane> m_ownLane;
    bool m_busy = false; // read and written on the context's thread only
};
