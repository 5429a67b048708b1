#pragma once
// The widgets of a template's controls: static texts, edits, push buttons, check boxes, group
// boxes and icons, placed at their dialog-unit rectangles.
#include "platform/ui/Window.h"
#include "qt/UserInputGate.h"

#include <QWidget>

class ControlWidgets {
public:
    // Makes the widget of a control record under parent; what the user does with it reaches
    // the record through the gate.
    static QWidget* Create(Window& control, QWidget* parent, UserInputGate& gate);

    // Shows the record's text or check state in its widget.
    static void ShowText(const Window& control, QWidget& widget);
    static void ShowCheck(const Window& control, QWidget& widget);
    // Gives an edit's widget the record's "changed by the user" state.
    static void ShowModify(const Window& control, QWidget& widget);

    static bool IsControl(WindowKind kind);

private:
    static QWidget* CreateStatic(const Window& control, QWidget* parent);
    static QWidget* CreateEdit(Window& control, QWidget* parent, UserInputGate& gate);
    static QWidget* CreateButton(Window& control, QWidget* parent, UserInputGate& gate);
    static QWidget* CreateCheckBox(Window& control, QWidget* parent, UserInputGate& gate);
    static QWidget* CreateGroupBox(const Window& control, QWidget* parent);
    static QWidget* CreateIcon(const Window& control, QWidget* parent);
};
