#pragma once
// "zr3-host nv NODE [INDEX|NAME [HEX]]" in a dialog: the node's NVs listed as the command lists
// them, one chosen by index or name, fetched, or updated and read back, with the command's
// traffic, write log and messages. The network work runs in the background.
#include "host/network/NvReport.h"
#include "host/options/HostOptions.h"
#include "host/window/dialogs/BackgroundTask.h"

#include <QDialog>

#include <string>

class JobConnections;
class NetworkSession;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NvDialog : public QDialog {
public:
    // options: the stores, the write log and the transmit timer (--network, --registry, --log,
    // --timeout, --retries); nodeName: a node of the network store. Lists its NVs at once.
    // session: the window's, whose connections the dialog's work borrows and whose executor it
    // runs on; null: the command's own connections, on a thread of the dialog's own.
    NvDialog(const HostOptions& options, const std::string& nodeName, QWidget* parent = nullptr,
             NetworkSession* session = nullptr);

    // True while the node is being asked.
    bool Busy() const { return m_task.Busy(); }

private:
    void List();
    void Fetch();
    void Update();
    // The command "nv NODE SELECTED [HEX]" with its usage checks; false with the message shown.
    bool Request(const std::string& hex, HostOptions& request);
    void Start(const HostOptions& request);
    void ShowListing(const NvReport& report);
    void ShowValue(const NvReport& report);
    void ShowMessage(const std::string& message);
    void SetWorking(bool working);

    HostOptions m_options;
    JobConnections* m_connections;
    BackgroundTask m_task{*this};
    QComboBox* m_selector;
    QLineEdit* m_valueEdit;
    QLabel* m_value;
    QLabel* m_message;
    QPushButton* m_fetch;
    QPushButton* m_update;
};
