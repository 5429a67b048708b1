/*
 * Lays out the main window around an embedded control. The button and a double-click on the
 * control both end in Configure, while ShowAnswering changes just the status label.
 */
#include "host/window/HostWindow.h"

#include "host/window/ControlView.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// The control is held by reference and must outlive the window. The status reads "answers" until
// ShowAnswering first says otherwise.
HostWindow::HostWindow(IOleObject& control, const std::string& nodeName, const std::string& programId,
                       const std::string& where)
    : m_control(control), m_status(new QLabel("answers"))
{
    setWindowTitle("zr3-host");
    auto* details = new QFormLayout;
    // The name is taken as Latin-1, one character a byte, while the two texts below are read as
    // UTF-8.
    details->addRow("Node:", new QLabel(QString::fromLatin1(nodeName.data(), static_cast<int>(nodeName.size()))));
    details->addRow("Program ID:", new QLabel(QString::fromStdString(programId)));
    details->addRow("Reached at:", new QLabel(QString::fromStdString(where)));
    details->addRow("Status:", m_status);

    // The lambda may hold this, because the layout makes the view a child that the window deletes.
    auto* view = new ControlView(control, [this] { Configure(); });
    auto* configure = new QPushButton("Configure...");
    connect(configure, &QPushButton::clicked, this, [this] { Configure(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(details);
    layout->addWidget(new QLabel("Plug-in control (double-click to configure):"));
    layout->addWidget(view, 1);
    layout->addWidget(configure, 0, Qt::AlignRight);
    resize(320, 280);
    new QShortcut(QKeySequence::Quit, this, this, &QWidget::close);
}

void HostWindow::Configure() { m_control.DoVerb(OLEIVERB_PROPERTIES); }

void HostWindow::ShowAnswering(bool answers)
{
    m_status->setText(answers ? "answers" : "does not answer");
    // An empty style sheet brings back the normal look once the node answers again.
    m_status->setStyleSheet(answers ? "" : "color: #B00000; font-weight: bold;");
}
