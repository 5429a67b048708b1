#pragma once
// "zr3-host profile save --node NODE [--partial] FILE" in a dialog: a file chosen, the node read
// in the background, the command's words on what was saved or why nothing was.
#include "host/options/HostOptions.h"
#include "host/window/dialogs/BackgroundTask.h"
#include "host/window/dialogs/ProfileCommandRun.h"

#include <QDialog>

#include <atomic>
#include <string>

class JobConnections;
class NetworkSession;
class ProfileFileChooser;
class QCheckBox;
class QLabel;
class QPushButton;

class SaveProfileDialog : public QDialog {
public:
    // options: the stores, the module and the transmit timer; nodeName: a node of the network
    // store.
    // session: the window's, whose connections the dialog's work borrows and whose executor it
    // runs on; null: the command's own connections, on a thread of the dialog's own.
    SaveProfileDialog(const HostOptions& options, const std::string& nodeName, QWidget* parent = nullptr,
                      NetworkSession* session = nullptr);

    // True while the node is being read.
    bool Busy() const { return m_task.Busy(); }

private:
    void Save();
    void ShowOutcome(const ProfileCommandRun::Result& result);

    HostOptions m_options;
    JobConnections* m_connections;
    std::string m_node;
    std::atomic<bool> m_stop{false};
    ProfileFileChooser* m_file;
    QCheckBox* m_partial;
    QLabel* m_message;
    QPushButton* m_save;
    BackgroundTask m_task{*this}; // last: it is waited for before the widgets go
};
