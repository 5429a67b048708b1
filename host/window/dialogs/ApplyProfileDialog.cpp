/*
 * Applies a profile to a fixed list of nodes from a dialog, while the GUI thread stays free. Apply
 * copies the choices into the command's options and starts the command on the background task;
 * progress comes back as queued calls, and the result ends the run by showing the summary. The two
 * threads share the stop flag, which Cancel and the destructor set and the command reads. Widgets
 * are touched on the GUI thread only.
 */
#include "host/window/dialogs/ApplyProfileDialog.h"

#include "host/session/NetworkSession.h"
#include "host/window/dialogs/ProfileFileChooser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// --jobs takes 1 to 256.
constexpr int kMostJobs = 256;

QLabel* CountLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel("0", parent);
    label->setObjectName(name);
    return label;
}
} // namespace

// Without a session m_connections is null and the task makes a lane of its own; with one, both are
// borrowed, so the session has to outlive the dialog.
ApplyProfileDialog::ApplyProfileDialog(const HostOptions& options, const std::vector<std::string>& nodeNames,
                                       QWidget* parent, NetworkSession* session)
    : QDialog(parent), m_options(options), m_connections(session ? session->Connections() : nullptr),
      m_nodes(nodeNames), m_task(*this, session)
{
    setObjectName("applyProfileDialog");
    setWindowTitle("Apply a profile");
    m_file = new ProfileFileChooser(ProfileFileChooser::Purpose::Open, this);
    m_jobs = new QSpinBox(this);
    m_jobs->setObjectName("jobsSpin");
    m_jobs->setRange(1, kMostJobs);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("progressBar");
    m_bar->setRange(0, static_cast<int>(nodeNames.size()));
    m_bar->setValue(0);
    m_done = CountLabel("doneLabel", this);
    m_failed = CountLabel("failedLabel", this);
    m_left = CountLabel("leftLabel", this);
    m_left->setNum(static_cast<int>(nodeNames.size()));
    m_timeLeft = new QLabel(this);
    m_timeLeft->setObjectName("timeLeftLabel");
    m_counts = new QLabel(this);
    m_counts->setObjectName("countsLabel");
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName("summaryText");
    m_summary->setReadOnly(true);
    m_summary->hide(); // until there is a summary to show

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("buttons");
    m_apply = buttons->addButton("Apply", QDialogButtonBox::AcceptRole);
    m_apply->setObjectName("applyButton");
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName("cancelButton");
    // The dialog's own buttons decide what Apply and Cancel do; neither closes it by itself.
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel(); });

    auto* form = new QFormLayout;
    form->setObjectName("form");
    auto* nodes = new QLabel(QString::number(nodeNames.size()) + " node(s)", this);
    nodes->setObjectName("nodesLabel");
    form->addRow("Nodes:", nodes);
    form->addRow("Profile:", m_file);
    form->addRow("Jobs:", m_jobs);
    form->addRow("Done:", m_done);
    form->addRow("Failed:", m_failed);
    form->addRow("Left:", m_left);
    form->addRow("Time left:", m_timeLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("layout");
    layout->addLayout(form);
    layout->addWidget(m_bar);
    layout->addWidget(m_counts);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
}

// The flag is set before the members go: m_task is destroyed first and waits for the work, which
// would otherwise run through all the remaining nodes.
ApplyProfileDialog::~ApplyProfileDialog() { m_stop = true; }

void ApplyProfileDialog::Apply()
{
    ProfileOptions options = ProfileCommandRun::OptionsFor(m_options, "apply", m_nodes);
    options.file = m_file->Path();
    options.jobs = m_jobs->value();
    // Clears what an earlier Cancel left behind, or the new run would be told to stop from its
    // start.
    m_stop = false;
    // Keeps a second Apply from starting while one runs: BackgroundTask::Run first waits for its
    // lane to be idle, which would block the GUI.
    m_apply->setEnabled(false);
    m_jobs->setEnabled(false);
    m_summary->clear();
    m_summary->hide();
    m_counts->setText("Applying…");
    // The command calls this away from the GUI thread, so the state is copied and handed over in a
    // queued call. The reference may be gone by the time that call is delivered.
    auto progress = [this](const ApplyProgress::State& state) {
        QMetaObject::invokeMethod(
            this, [this, state] { ShowProgress(state); }, Qt::QueuedConnection);
    };
    // The options are captured by value, so changing the file in the dialog does not affect a run
    // in progress. The stop flag is passed as the shared member, so that Cancel reaches the
    // running command.
    m_task.Run<ProfileCommandRun::Result>(
        [this, options, progress] { return ProfileCommandRun::Run(options, m_stop, progress, m_connections); },
        [this](ProfileCommandRun::Result result) { ShowSummary(result); });
}

// Closes the dialog only when idle. During a run it just asks for a stop; the dialog stays open
// for the summary, and the button stays disabled until that arrives, as one request is enough.
void ApplyProfileDialog::Cancel()
{
    if (!Busy()) {
        reject();
        return;
    }
    m_stop = true;
    m_cancel->setEnabled(false);
    m_counts->setText("Stopping after the nodes in progress…");
}

void ApplyProfileDialog::ShowProgress(const ApplyProgress::State& state)
{
    // Busy turns false just before the summary is shown, so a late report cannot write over the
    // final state.
    if (!Busy())
        return; // a report that came after the summary
    // The range goes first, because QProgressBar ignores a value outside its range.
    m_bar->setRange(0, static_cast<int>(state.total));
    m_bar->setValue(static_cast<int>(state.done));
    m_done->setNum(static_cast<int>(state.done));
    m_failed->setNum(static_cast<int>(state.failed));
    // Worked out from the total and the done count alone: 10 nodes with 4 done leave 6, however
    // many failed.
    m_left->setNum(static_cast<int>(state.total - state.done));
    m_timeLeft->setText(state.left ? QString::fromStdString(ApplyProgress::MinutesText(*state.left)) : QString());
    m_counts->setText(QString::fromStdString(ApplyProgress::CountsText(state)));
}

// Runs as the task's completion on the GUI thread, when Busy() is already false, so Apply can be
// used again at once and Cancel closes the dialog.
void ApplyProfileDialog::ShowSummary(const ProfileCommandRun::Result& result)
{
    // Output and errors share one text, the errors last, so a run that failed early still shows
    // its reason here.
    m_summary->setPlainText(QString::fromStdString(result.out + result.err));
    m_summary->show();
    m_apply->setEnabled(true);
    m_jobs->setEnabled(true);
    m_cancel->setEnabled(true);
    m_cancel->setText("Close");
    m_timeLeft->clear();
}
