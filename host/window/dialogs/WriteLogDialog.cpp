#include "host/window/dialogs/WriteLogDialog.h"

#include "host/window/dialogs/DialogParts.h"
#include "host/window/dialogs/TextTable.h"
#include "host/writelog/LogListing.h"
#include "host/writelog/WriteLog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {
// The rows' parts, or why there are none: a message in the command's words.
struct LogRead {
    std::vector<std::vector<std::string>> rows;
    std::string message;
};

LogRead ReadLog(const std::string& path, const std::string& node, const std::string& since)
{
    const auto filter = LogFilterOf(node, since, std::chrono::system_clock::now());
    if (!filter)
        return {{}, filter.Error()};
    if (path.empty())
        return {{}, NoWriteLogPlaceText()};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {{}, NothingLoggedText(path)};
    const auto selection = SelectWriteLog(path, *filter);
    if (!selection)
        return {{}, selection.Error()};
    LogRead read{{}, selection->warning.empty() ? "" : "warning: " + selection->warning};
    for (const WriteLogEntry& entry : selection->entries)
        read.rows.push_back(ReadableParts(entry));
    return read;
}

QLineEdit* FilterEdit(const char* name, const QString& placeholder, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}
} // namespace

WriteLogDialog::WriteLogDialog(const HostOptions& options, const std::string& nodeName, QWidget* parent,
                               NetworkSession* session)
    : QDialog(parent), m_path(WriteLog::PathFor(options.log)), m_task(*this, session)
{
    setObjectName("writeLogDialog");
    setWindowTitle("Write log");
    m_node = FilterEdit("nodeEdit", "every node", this);
    m_node->setText(QString::fromStdString(nodeName));
    m_since = FilterEdit("sinceEdit", "2025-03-01, 2025-03-01T10:15, 30m, 2h, 7d", this);
    m_table = new TextTable("logTable", {"Time", "Node", "Command", "Write"}, this);
    m_message = dialog_parts::MessageLabel(this);

    QDialogButtonBox* buttons = dialog_parts::ButtonsWithClose(*this);
    m_show = dialog_parts::AddAction(*buttons, "Show", "showButton", [this] { Show(); });

    QFormLayout* form = dialog_parts::NewForm();
    form->addRow("Node:", m_node);
    form->addRow("Since:", m_since);
    dialog_parts::StackUnderForm(*this, form, {m_table, m_message, buttons});
    resize(900, 500);
    Show();
}

void WriteLogDialog::Show()
{
    m_show->setEnabled(false);
    m_task.Run<LogRead>([path = m_path, node = m_node->text().trimmed().toStdString(),
                         since = m_since->text().trimmed().toStdString()] { return ReadLog(path, node, since); },
                        [this](LogRead read) {
                            m_show->setEnabled(true);
                            m_table->ShowRows(read.rows);
                            m_message->setText(QString::fromStdString(read.message));
                        });
}
