#include "host/window/dialogs/SaveProfileDialog.h"

#include "host/session/NetworkSession.h"
#include "host/window/dialogs/DialogParts.h"
#include "host/window/dialogs/ProfileFileChooser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SaveProfileDialog::SaveProfileDialog(const HostOptions& options, const std::string& nodeName, QWidget* parent,
                                     NetworkSession* session)
    : QDialog(parent), m_options(options), m_connections(session ? session->Connections() : nullptr), m_node(nodeName),
      m_task(*this, session)
{
    setObjectName("saveProfileDialog");
    setWindowTitle(QString::fromStdString("Save the profile of " + nodeName));
    m_file = new ProfileFileChooser(ProfileFileChooser::Purpose::Save, this);
    m_partial = new QCheckBox("Save without the fields a profile cannot hold (--partial)", this);
    m_partial->setObjectName("partialCheck");
    m_message = dialog_parts::MessageLabel(this);

    QDialogButtonBox* buttons = dialog_parts::ButtonsWithClose(*this);
    m_save = dialog_parts::AddAction(*buttons, "Save", "saveButton", [this] { Save(); });

    QFormLayout* form = dialog_parts::NewForm();
    form->addRow("Node:", dialog_parts::NodeLabel(nodeName, this));
    form->addRow("Profile:", m_file);
    form->addRow("", m_partial);
    dialog_parts::StackUnderForm(*this, form, {m_message, buttons});
    resize(520, sizeHint().height());
}

void SaveProfileDialog::Save()
{
    ProfileOptions options = ProfileCommandRun::OptionsFor(m_options, "save", {m_node});
    options.file = m_file->Path();
    options.partial = m_partial->isChecked();
    if (options.file.empty()) {
        m_message->setText("Choose the file to save the profile to (Browse…).");
        return;
    }
    m_save->setEnabled(false);
    m_message->setText("Reading the node…");
    m_task.Run<ProfileCommandRun::Result>(
        [this, options] { return ProfileCommandRun::Run(options, m_stop, nullptr, m_connections); },
        [this](ProfileCommandRun::Result result) { ShowOutcome(result); });
}

void SaveProfileDialog::ShowOutcome(const ProfileCommandRun::Result& result)
{
    m_message->setText(QString::fromStdString(result.out + result.err).trimmed());
    m_save->setEnabled(true);
}
