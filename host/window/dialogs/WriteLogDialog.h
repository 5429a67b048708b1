#pragma once
// "zr3-host log [--node NODE] [--since TIME]" in a dialog: the write log as a table (time,
// node, command, write and answer), filtered as the command filters it, read in the
// background.
#include "host/options/HostOptions.h"
#include "host/window/dialogs/BackgroundTask.h"

#include <QDialog>

#include <string>

class NetworkSession;
class QLabel;
class QLineEdit;
class QPushButton;
class TextTable;

class WriteLogDialog : public QDialog {
public:
    // options.log: the write log (--log; empty: the user's); nodeName: the node to show at
    // first (empty: every node); session: the window's, on whose executor the log is read
    // (null: on a thread of the dialog's own). Shows the log at once.
    WriteLogDialog(const HostOptions& options, const std::string& nodeName = {}, QWidget* parent = nullptr,
                   NetworkSession* session = nullptr);

    // True while the log is being read.
    bool Busy() const { return m_task.Busy(); }

private:
    void Show();

    std::string m_path;
    QLineEdit* m_node;
    QLineEdit* m_since;
    TextTable* m_table;
    QLabel* m_message;
    QPushButton* m_show;
    BackgroundTask m_task{*this};
};
