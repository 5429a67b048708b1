#include "host/HostWindow.h"

#include "host/ControlView.h"
#include "host/SimulatedNode.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

HostWindow::HostWindow(IOleObject& control, const SimulatedNode& node) : m_control(control)
{
    setWindowTitle("zr3-host");
    const auto& name = node.Name();
    auto* details = new QFormLayout;
    details->addRow("Node:", new QLabel(QString::fromLatin1(reinterpret_cast<const char*>(name.data()),
                                                            static_cast<int>(name.size()))));
    details->addRow("Program ID:", new QLabel(QString::fromStdString(SimulatedNode::ProgramIdText())));

    auto* view = new ControlView(control, [this] { Configure(); });
    auto* configure = new QPushButton("Configure...");
    connect(configure, &QPushButton::clicked, this, [this] { Configure(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(details);
    layout->addWidget(new QLabel("Plug-in control (double-click to configure):"));
    layout->addWidget(view, 1);
    layout->addWidget(configure, 0, Qt::AlignRight);
    resize(320, 260);
    new QShortcut(QKeySequence::Quit, this, this, &QWidget::close);
}

void HostWindow::Configure() { m_control.DoVerb(OLEIVERB_PROPERTIES); }
