#pragma once
// The widgets of the window layer are drawn in Qt's "Windows" style: its group boxes carry
// their title in the frame line and its edits are sunken, as the templates were laid out for.
// The host's own windows keep the application's style.
#include <QWidget>

class ClassicStyle {
public:
    // Gives the style to the widget and all widgets inside it now.
    static void Apply(QWidget& root);

private:
    static QStyle* Shared();
};
