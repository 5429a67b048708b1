#pragma once
// A property sheet's window: tabs in order, each with room for a 300 x 200 dialog-unit page,
// and the sheet's buttons below them on the right.
#include "qt/ModalDialog.h"
#include "qt/SheetButtonRow.h"

#include <QTabWidget>
#include <string>
#include <vector>

class SheetDialog : public ModalDialog {
public:
    SheetDialog(const std::vector<std::string>& tabCaptions, std::function<void()> onCloseRequest,
                std::function<void(int)> onTabSelected);

    QTabWidget& Tabs() { return *m_tabs; }
    SheetButtonRow& Buttons() { return *m_buttons; }

    // Puts a page's widget into a tab; a page not yet placed waits, hidden, in the dialog.
    void PlacePage(QWidget& page, int tab);
    bool IsPlaced(const QWidget& page) const;
    // Makes a tab current without reporting it as the user's choice.
    void ShowTab(int tab);

private:
    QTabWidget* m_tabs;
    SheetButtonRow* m_buttons;
};
