#include "host/window/dialogs/CompareProfileDialog.h"
#include "host/window/dialogs/TextTable.h"

#include "host/window/dialogs/DialogParts.h"
#include "host/window/dialogs/ProfileFileChooser.h"

#include "host/session/NetworkSession.h"
#include <nlohmann/json.hpp>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sstream>

namespace {
using Row = std::vector<std::string>;

// The rows of one node's line of "profile diff --json": a row a field that differs, else one
// that gives the node's result (and why it could not be read) in the field's column.
void AddRowsOf(const nlohmann::json& line, std::vector<Row>& rows)
{
    const std::string node = line.value("node", "");
    const std::string result = line.value("result", "");
    if (result != "differs") {
        const std::string problem = line.value("problem", "");
        rows.push_back({node, problem.empty() ? result : result + ": " + problem, "", ""});
        return;
    }
    for (const auto& field : line.value("fields", nlohmann::json::array()))
        rows.push_back({node, field.value("field", ""), field.value("profile", ""), field.value("node", "")});
}

std::vector<Row> RowsOf(const std::string& jsonLines)
{
    std::vector<Row> rows;
    std::istringstream lines(jsonLines);
    std::string line;
    while (std::getline(lines, line)) {
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object())
            AddRowsOf(parsed, rows);
    }
    return rows;
}
} // namespace

CompareProfileDialog::CompareProfileDialog(const HostOptions& options, const std::vector<std::string>& nodeNames,
                                           QWidget* parent, NetworkSession* session)
    : QDialog(parent), m_options(options), m_connections(session ? session->Connections() : nullptr),
      m_nodes(nodeNames), m_task(*this, session)
{
    setObjectName("compareProfileDialog");
    setWindowTitle("Compare with a profile");
    m_file = new ProfileFileChooser(ProfileFileChooser::Purpose::Open, this);
    m_table = new TextTable("differencesTable", {"Node", "Field", "Profile", "Node value"}, this);
    m_message = dialog_parts::MessageLabel(this);

    QDialogButtonBox* buttons = dialog_parts::ButtonsWithClose(*this);
    m_compare = dialog_parts::AddAction(*buttons, "Compare", "compareButton", [this] { Compare(); });

    QFormLayout* form = dialog_parts::NewForm();
    form->addRow("Profile:", m_file);
    dialog_parts::StackUnderForm(*this, form, {m_table, m_message, buttons});
    resize(800, 450);
}

CompareProfileDialog::~CompareProfileDialog() { m_stop = true; }

void CompareProfileDialog::Compare()
{
    ProfileOptions options = ProfileCommandRun::OptionsFor(m_options, "diff", m_nodes);
    options.file = m_file->Path();
    options.json = true;
    m_compare->setEnabled(false);
    m_message->setText("Reading the nodes…");
    m_task.Run<ProfileCommandRun::Result>(
        [this, options] { return ProfileCommandRun::Run(options, m_stop, nullptr, m_connections); },
        [this](ProfileCommandRun::Result result) { ShowDifferences(result); });
}

void CompareProfileDialog::ShowDifferences(const ProfileCommandRun::Result& result)
{
    m_compare->setEnabled(true);
    m_table->ShowRows(RowsOf(result.out));
    m_message->setText(QString::fromStdString(result.err));
}
