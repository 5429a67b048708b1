#include "platform/ui/UserInput.h"

#include "platform/ui/CPropertySheet.h"

void UserSetsText(Window& edit, const std::string& text) { UserEditsText(edit, text, true); }

void UserEditsText(Window& edit, const std::string& text, bool modified)
{
    edit.text = text;
    edit.modified = modified;
}

void UserClicks(Window& button)
{
    if (button.kind == WindowKind::CheckBox && (button.style & 0x0F) == BS_AUTOCHECKBOX)
        button.check = button.check ? 0 : 1;
    const int id = button.id;
    if (button.parent)
        CWnd::FromHandle(button.parent)->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

void UserSetsCheck(Window& checkBox, int check)
{
    if ((checkBox.check != 0) != (check != 0))
        UserClicks(checkBox);
}

void UserSelectsTab(Window& sheet, int index)
{
    if (auto* propertySheet = dynamic_cast<CPropertySheet*>(sheet.object))
        propertySheet->SetActivePage(index);
}

void UserClosesDialog(Window& dialog)
{
    CWnd::FromHandle(&dialog)->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DeliverTimer(Window& window, UINT_PTR id) { CWnd::FromHandle(&window)->SendMessage(WM_TIMER, id, 0); }
