#pragma once
// "zr3-host profile apply FILE --node NODE... --jobs K" in a dialog: the nodes done, failed and
// left and the time left while it runs in the background; Cancel lets the nodes in progress
// finish, then the command's summary shows. The traffic and the write log are the command's.
#include "host/options/HostOptions.h"
#include "host/profile/ApplyProgress.h"
#include "host/window/dialogs/BackgroundTask.h"
#include "host/window/dialogs/ProfileCommandRun.h"

#include <QDialog>

#include <atomic>
#include <string>
#include <vector>

class JobConnections;
class NetworkSession;
class ProfileFileChooser;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class ApplyProfileDialog : public QDialog {
public:
    // options: the stores, the module, the write log and the transmit timer; nodeNames: nodes
    // of the network store.
    // session: the window's, whose connections the dialog's work borrows and whose executor it
    // runs on; null: the command's own connections, on a thread of the dialog's own.
    ApplyProfileDialog(const HostOptions& options, const std::vector<std::string>& nodeNames, QWidget* parent = nullptr,
                       NetworkSession* session = nullptr);
    // A run in progress is stopped after its nodes in progress.
    ~ApplyProfileDialog() override;

    // True while the profile is being applied.
    bool Busy() const { return m_task.Busy(); }

private:
    void Apply();
    void Cancel();
    void ShowProgress(const ApplyProgress::State& state);
    void ShowSummary(const ProfileCommandRun::Result& result);

    HostOptions m_options;
    JobConnections* m_connections;
    std::vector<std::string> m_nodes;
    std::atomic<bool> m_stop{false};
    ProfileFileChooser* m_file;
    QSpinBox* m_jobs;
    QProgressBar* m_bar;
    QLabel* m_done;
    QLabel* m_failed;
    QLabel* m_left;
    QLabel* m_timeLeft;
    QLabel* m_counts;
    QPlainTextEdit* m_summary;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    BackgroundTask m_task{*this}; // last: it is waited for before the widgets go
};
