#pragma once
// Runs a dialog's network work on a thread of its own, one piece at a time, and hands the
// result back to the dialog's (the GUI) thread through a queued invocation, so that the GUI
// never waits on the network. The destructor waits for work in progress; a result that comes
// after the dialog is gone is dropped with the dialog's posted events.
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

class BackgroundTask {
public:
    explicit BackgroundTask(QObject& context) : m_context(context) {}
    ~BackgroundTask() { Wait(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // True from Run until its done has been called.
    bool Busy() const { return m_busy; }

    // Calls work on the task's thread, then done(result) on the context's thread. Only when
    // not busy.
    template <class Result>
    void Run(std::function<Result()> work, std::function<void(Result)> done)
    {
        Wait();
        m_busy = true;
        m_thread = std::thread([this, work = std::move(work), done = std::move(done)]() mutable {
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
    void Wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    QObject& m_context;
    bool m_busy = false; // read and written on the context's thread only
    std::thread m_thread;
};
