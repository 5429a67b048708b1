/*
 * Builds the form for commissioning a device and decides whether OK may close it. The OK button
 * leads to accept, which passes the fields as Chosen reads them to the caller's check. Chosen
 * reads the widgets themselves, so it gives the current entries at any time, also after the dialog
 * has closed.
 */
#include "host/window/CommissionDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The range is set before the value because a spin box clamps to its current range, 0 to 99 by
// default: a subnet of 200 set first would become 99.
QSpinBox* NumberBox(const char* objectName, int low, int high, int value)
{
    auto* box = new QSpinBox;
    box->setObjectName(objectName);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}
} // namespace

// The widgets start without a parent; the layout installed on the dialog gives them one, and the
// dialog then deletes them. A proposed subnet or node outside its box's range is clamped to it.
CommissionDialog::CommissionDialog(const std::string& neuronId, Choice proposed, Check check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check)), m_name(new QLineEdit),
      m_subnet(NumberBox("subnet", 1, 255, proposed.subnet)), m_node(NumberBox("node", 1, 127, proposed.node)),
      m_problem(new QLabel)
{
    setObjectName("commissionDialog");
    setWindowTitle("Commission");
    m_name->setObjectName("name");
    m_name->setText(QString::fromStdString(proposed.name));
    m_problem->setObjectName("problem");
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet("color: #B00000;");
    // Takes no room until accept has a problem to show.
    m_problem->hide();

    auto* form = new QFormLayout;
    auto* neuronIdLabel = new QLabel(QString::fromStdString(neuronId));
    neuronIdLabel->setObjectName("neuronId");
    form->addRow("Neuron ID:", neuronIdLabel);
    form->addRow("Name:", m_name);
    form->addRow("Subnet:", m_subnet);
    form->addRow("Node:", m_node);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("buttons");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Ok)->setText("Commission");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &CommissionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    m_name->setFocus();
}

CommissionDialog::Choice CommissionDialog::Chosen() const
{
    return {m_name->text().toStdString(), m_subnet->value(), m_node->value()};
}

QString CommissionDialog::Problem() const { return m_problem->text(); }

void CommissionDialog::accept()
{
    // An empty check counts as passed; calling an empty std::function would throw.
    const auto checked = m_check ? m_check(Chosen()) : Expected<void>{};
    if (!checked) {
        m_problem->setText(QString::fromStdString(checked.Error()));
        m_problem->show();
        return;
    }
    // Cleared as well as hidden, because Problem returns the label's text and would otherwise
    // still give the last failure.
    m_problem->clear();
    m_problem->hide();
    // The base class's version closes the dialog with the accepted result; an unqualified call
    // would recurse.
    QDialog::accept();
}
