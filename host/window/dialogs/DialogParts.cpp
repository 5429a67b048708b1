#include "host/window/dialogs/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialog_parts {

QLabel* MessageLabel(QWidget* parent)
{
    auto* message = new QLabel(parent);
    message->setObjectName("messageLabel");
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return message;
}

QDialogButtonBox* ButtonsWithClose(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->setObjectName("buttons");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("closeButton");
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

QPushButton* AddAction(QDialogButtonBox& buttons, const QString& text, const char* objectName,
                       std::function<void()> action)
{
    QPushButton* button = buttons.addButton(text, QDialogButtonBox::ActionRole);
    button->setObjectName(objectName);
    QObject::connect(button, &QPushButton::clicked, &buttons, [action = std::move(action)] { action(); });
    return button;
}

QLabel* NodeLabel(const std::string& nodeName, QWidget* parent)
{
    auto* node = new QLabel(QString::fromStdString(nodeName), parent);
    node->setObjectName("nodeLabel");
    return node;
}

QFormLayout* NewForm()
{
    auto* form = new QFormLayout;
    form->setObjectName("form");
    return form;
}

void StackUnderForm(QDialog& dialog, QFormLayout* form, std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QVBoxLayout(&dialog);
    layout->setObjectName("layout");
    layout->addLayout(form);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
}

} // namespace dialog_parts
