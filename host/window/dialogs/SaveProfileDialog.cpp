#include "host/window/dialogs/SaveProfileDialog.h"

#include "host/window/dialogs/ProfileFileChooser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SaveProfileDialog::SaveProfileDialog(const HostOptions& options, const std::string& nodeName, QWidget* parent,
                                     JobConnections* connections)
    : QDialog(parent), m_options(options), m_connections(connections), m_node(nodeName)
{
    setObjectName("saveProfileDialog");
    setWindowTitle(QString::fromStdString("Save the profile of " + nodeName));
    m_file = new ProfileFileChooser(ProfileFileChooser::Purpose::Save, this);
    m_message = new QLabel(this);
    m_message->setObjectName("messageLabel");
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("buttons");
    m_save = buttons->addButton("Save", QDialogButtonBox::ActionRole);
    m_save->setObjectName("saveButton");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("closeButton");
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->setObjectName("form");
    auto* node = new QLabel(QString::fromStdString(nodeName), this);
    node->setObjectName("nodeLabel");
    form->addRow("Node:", node);
    form->addRow("Profile:", m_file);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("layout");
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
}

void SaveProfileDialog::Save()
{
    ProfileOptions options = ProfileCommandRun::OptionsFor(m_options, "save", {m_node});
    options.file = m_file->Path();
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
