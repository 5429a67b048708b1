#include "host/window/dialogs/ProfileFileChooser.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ProfileFileChooser::ProfileFileChooser(Purpose purpose, QWidget* parent) : QWidget(parent), m_purpose(purpose)
{
    setObjectName("fileChooser");
    m_path = new QLineEdit(this);
    m_path->setObjectName("fileEdit");
    m_path->setPlaceholderText("profile.json");
    auto* browse = new QPushButton("Browse…", this);
    browse->setObjectName("browseButton");
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("fileLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_path);
    layout->addWidget(browse);
}

std::string ProfileFileChooser::Path() const { return m_path->text().trimmed().toStdString(); }

void ProfileFileChooser::Browse()
{
    const QString filter = "Profiles (*.json);;All files (*)";
    const QString chosen = m_purpose == Purpose::Open
        ? QFileDialog::getOpenFileName(this, "Open a profile", m_path->text(), filter)
        : QFileDialog::getSaveFileName(this, "Save the profile", m_path->text(), filter);
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}
