#pragma once
// "zr3-host profile diff FILE --node NODE..." in a dialog: a table of the fields that differ
// (node, field, profile value, node value) as the command computes them, and a row for each
// node that matches or could not be read. The nodes are read in the background.
#include "host/options/HostOptions.h"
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
class QPushButton;
class TextTable;

class CompareProfileDialog : public QDialog {
public:
    // options: the stores, the module and the transmit timer; nodeNames: nodes of the network
    // store.
    // session: the window's, whose connections the dialog's work borrows and whose executor it
    // runs on; null: the command's own connections, on a thread of the dialog's own.
    CompareProfileDialog(const HostOptions& options, const std::vector<std::string>& nodeNames,
                         QWidget* parent = nullptr, NetworkSession* session = nullptr);
    ~CompareProfileDialog() override;

    // True while the nodes are being read.
    bool Busy() const { return m_task.Busy(); }

private:
    void Compare();
    void ShowDifferences(const ProfileCommandRun::Comparison& comparison);

    HostOptions m_options;
    JobConnections* m_connections;
    std::vector<std::string> m_nodes;
    std::atomic<bool> m_stop{false};
    ProfileFileChooser* m_file;
    TextTable* m_table;
    QLabel* m_message;
    QPushButton* m_compare;
    BackgroundTask m_task{*this}; // last: it is waited for before the widgets go
};
