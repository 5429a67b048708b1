#pragma once
// The parts every dialog of the network window is made of, named as the tests and the trace
// find them: the message line, the row of buttons that ends in Close, the node's name, and the
// form above the dialog's own widgets.
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace dialog_parts {

// The line that says what a run came to (messageLabel): wrapped, and its text can be copied.
QLabel* MessageLabel(QWidget* parent);

// The dialog's row of buttons (buttons), with a Close button (closeButton) that rejects it.
QDialogButtonBox* ButtonsWithClose(QDialog& dialog);

// A button of that row that runs the dialog's action.
QPushButton* AddAction(QDialogButtonBox& buttons, const QString& text, const char* objectName,
                       std::function<void()> action);

// The node's name as a form row shows it (nodeLabel).
QLabel* NodeLabel(const std::string& nodeName, QWidget* parent);

// The dialog's form (form) with the widgets below it, one under the other (layout).
void StackUnderForm(QDialog& dialog, QFormLayout* form, std::initializer_list<QWidget*> widgets);

// An empty form (form) for the dialog's fields.
QFormLayout* NewForm();

} // namespace dialog_parts
