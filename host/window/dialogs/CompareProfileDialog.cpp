/*
 * Compares a list of nodes with a profile in the background and shows the differences as a table.
 * Compare starts the command on the task, which reads the nodes off the GUI thread; the result
 * returns to the GUI thread, where it is flattened into rows of four texts that match the table's
 * columns. Errors go to the message line below the table.
 */
#include "host/window/dialogs/CompareProfileDialog.h"
#include "host/window/dialogs/TextTable.h"

#include "host/window/dialogs/DialogParts.h"
#include "host/window/dialogs/ProfileFileChooser.h"

#include "host/session/NetworkSession.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Row = std::vector<std::string>;

// The rows of one node: a row a field that differs, else one that gives the node's result (and
// why it could not be read) in the field's column.
void AddRowsOf(const NodeComparison& comparison, std::vector<Row>& rows)
{
    const std::string node = comparison.node.Shown();
    // Any result other than Differs takes a single row with the two value columns empty; a
    // problem, when there is one, follows the result after a colon.
    if (comparison.result != NodeComparison::Result::Differs) {
        const std::string result = NodeComparison::ResultText(comparison.result);
        rows.push_back({node, comparison.problem.empty() ? result : result + ": " + comparison.problem, "", ""});
        return;
    }
    const ResultTable fields = comparison.FieldTable();
    // The node's name is repeated on each row, so a node with three differing fields gives three
    // rows that each stand alone. The field table has to supply at least three columns: field,
    // profile value and node value.
    for (const ResultTable::Row& field : fields.Rows())
        rows.push_back({node, field[0], field[1], field[2]});
}

std::vector<Row> RowsOf(const std::optional<std::vector<NodeComparison>>& comparisons)
{
    std::vector<Row> rows;
    // A comparison that produced no list at all counts as an empty one and gives no rows.
    for (const NodeComparison& comparison : comparisons.value_or(std::vector<NodeComparison>{}))
        AddRowsOf(comparison, rows);
    return rows;
}
} // namespace

// The session may be null, which leaves m_connections null and the task on its own lane. One that
// is given has to outlive the dialog.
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

// Tells a running comparison to stop before m_task's destructor waits for it. Nothing else sets
// the flag, so Compare has no need to clear it.
CompareProfileDialog::~CompareProfileDialog() { m_stop = true; }

void CompareProfileDialog::Compare()
{
    ProfileOptions options = ProfileCommandRun::OptionsFor(m_options, "diff", m_nodes);
    options.file = m_file->Path();
    // The button stays disabled until the result is shown, so a second run cannot start and make
    // the GUI wait for the first.
    m_compare->setEnabled(false);
    m_message->setText("Reading the nodes…");
    // The work gets its own copy of the options but the dialog's own stop flag, which the
    // destructor sets from the GUI thread.
    m_task.Run<ProfileCommandRun::Comparison>(
        [this, options] { return ProfileCommandRun::Compare(options, m_stop, m_connections); },
        [this](ProfileCommandRun::Comparison comparison) { ShowDifferences(comparison); });
}

void CompareProfileDialog::ShowDifferences(const ProfileCommandRun::Comparison& comparison)
{
    m_compare->setEnabled(true);
    // The rows are replaced even when the comparison failed, so the differences of an earlier run
    // do not stay beside a new error.
    m_table->ShowRows(RowsOf(comparison.nodes));
    // An empty error text clears the "Reading the nodes…" message.
    m_message->setText(QString::fromStdString(comparison.err));
}
