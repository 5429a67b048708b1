#include "host/window/dialogs/NvDialog.h"

#include "host/lon/JobConnections.h"
#include "host/network/NetworkCommands.h"
#include "host/session/NetworkSession.h"
#include "host/window/dialogs/DialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sstream>

namespace {
struct NvOutcome {
    Expected<NvReport> report;
    std::string warnings;
};

NvOutcome AskNode(const HostOptions& request, JobConnections* connections)
{
    std::ostringstream warnings;
    if (connections == nullptr)
        return NvOutcome{ReportNv(request, warnings), warnings.str()};
    const auto lease = connections->Lend();
    if (!lease)
        return NvOutcome{Unexpected{lease.Error()}, {}};
    NvOutcome outcome{Unexpected{std::string()}, {}};
    {
        const auto turn = connections->Turn();
        outcome.report = ReportNv(request, warnings, lease->Get());
    }
    outcome.warnings = warnings.str();
    return outcome;
}

// A row of the listing as one line: its cells two blanks apart, the empty ones left out.
QString RowText(const std::vector<std::string>& row)
{
    std::string text;
    for (const std::string& cell : row)
        if (!cell.empty())
            text += (text.empty() ? "" : "  ") + cell;
    return QString::fromStdString(text);
}
} // namespace

NvDialog::NvDialog(const HostOptions& options, const std::string& nodeName, QWidget* parent, NetworkSession* session)
    : QDialog(parent), m_options(options), m_connections(session ? session->Connections() : nullptr),
      m_task(*this, session)
{
    m_options.command = "nv";
    m_options.argument = nodeName;
    setObjectName("nvDialog");
    setWindowTitle(QString::fromStdString("NV of " + nodeName));

    m_selector = new QComboBox(this);
    m_selector->setObjectName("nvSelector");
    m_selector->setEditable(true);
    m_selector->setInsertPolicy(QComboBox::NoInsert);
    m_selector->setMinimumContentsLength(40);
    m_valueEdit = new QLineEdit(this);
    m_valueEdit->setObjectName("valueEdit");
    m_valueEdit->setPlaceholderText("hex bytes: 0258 or 02 58");
    m_value = new QLabel(this);
    m_value->setObjectName("valueLabel");
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message = dialog_parts::MessageLabel(this);

    QDialogButtonBox* buttons = dialog_parts::ButtonsWithClose(*this);
    m_fetch = dialog_parts::AddAction(*buttons, "Fetch", "fetchButton", [this] { Fetch(); });
    m_update = dialog_parts::AddAction(*buttons, "Update", "updateButton", [this] { Update(); });

    QFormLayout* form = dialog_parts::NewForm();
    form->addRow("Node:", dialog_parts::NodeLabel(nodeName, this));
    form->addRow("NV:", m_selector);
    form->addRow("Value:", m_value);
    form->addRow("New value:", m_valueEdit);
    dialog_parts::StackUnderForm(*this, form, {m_message, buttons});
    List();
}

void NvDialog::List()
{
    HostOptions request = m_options;
    SetWorking(true);
    ShowMessage("Listing the NVs…");
    m_task.Run<NvOutcome>([request, connections = m_connections] { return AskNode(request, connections); },
                          [this](NvOutcome outcome) {
                              SetWorking(false);
                              if (!outcome.report) {
                                  ShowMessage(outcome.report.Error());
                                  return;
                              }
                              ShowListing(*outcome.report);
                          });
}

bool NvDialog::Request(const std::string& hex, HostOptions& request)
{
    const QVariant listed = m_selector->currentData();
    const bool chosenFromList = m_selector->currentIndex() >= 0 && listed.isValid() &&
        m_selector->itemText(m_selector->currentIndex()) == m_selector->currentText();
    const std::string selected =
        chosenFromList ? listed.toString().toStdString() : m_selector->currentText().trimmed().toStdString();
    std::vector<std::string> words{"zr3-host", "nv", m_options.argument, selected};
    if (!hex.empty())
        words.push_back(hex);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto parsed = ParseHostOptions(static_cast<int>(words.size()), argv.data());
    if (!parsed) {
        ShowMessage(parsed.Error());
        return false;
    }
    request = m_options;
    request.nvIndex = parsed->nvIndex;
    request.nvName = parsed->nvName;
    request.nvValue = parsed->nvValue;
    return true;
}

void NvDialog::Fetch()
{
    HostOptions request;
    if (Request("", request))
        Start(request);
}

void NvDialog::Update()
{
    const std::string hex = m_valueEdit->text().trimmed().toStdString();
    if (hex.empty()) {
        ShowMessage("give the new value as hex bytes, two digits a byte (00C8, or \"00 C8\").");
        return;
    }
    HostOptions request;
    if (Request(hex, request))
        Start(request);
}

void NvDialog::Start(const HostOptions& request)
{
    SetWorking(true);
    ShowMessage(request.nvValue ? "Updating…" : "Fetching…");
    m_task.Run<NvOutcome>([request, connections = m_connections] { return AskNode(request, connections); },
                          [this](NvOutcome outcome) {
                              SetWorking(false);
                              if (!outcome.report) {
                                  ShowMessage(outcome.warnings + outcome.report.Error());
                                  return;
                              }
                              ShowValue(*outcome.report);
                              ShowMessage(outcome.warnings);
                          });
}

void NvDialog::ShowListing(const NvReport& report)
{
    m_selector->clear();
    const ResultTable table = report.Table();
    for (const ResultTable::Row& row : table.Rows())
        m_selector->addItem(RowText(row), QString::fromStdString(row.front()));
    ShowMessage(report.unfetched);
}

void NvDialog::ShowValue(const NvReport& report)
{
    m_value->setText(QString::fromStdString(report.value));
    if (m_valueEdit->text().isEmpty())
        m_valueEdit->setText(QString::fromStdString(report.value));
}

void NvDialog::ShowMessage(const std::string& message) { m_message->setText(QString::fromStdString(message)); }

void NvDialog::SetWorking(bool working)
{
    m_fetch->setEnabled(!working);
    m_update->setEnabled(!working);
}
