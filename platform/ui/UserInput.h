#pragma once
// What a user does to windows, as a window system (or a script standing in for the user)
// reports it to the window layer.
#include "platform/ui/Window.h"

// The user replaced the text of an edit; the edit then counts as changed by the user.
void UserSetsText(Window& edit, const std::string& text);
// The user edited the text of an edit; modified tells whether the edit still counts as
// changed by the user (a windowed edit knows: undoing every change makes it unchanged).
void UserEditsText(Window& edit, const std::string& text, bool modified);
// The user clicked a button or check box: an automatic check box toggles, then the parent
// gets BN_CLICKED.
void UserClicks(Window& button);
// The user set a check box to check (a click when it differs).
void UserSetsCheck(Window& checkBox, int check);
// The user selected a tab of a property sheet.
void UserSelectsTab(Window& sheet, int index);
// The user closed a dialog or sheet with its window's close button.
void UserClosesDialog(Window& dialog);
// A timer of the window fired.
void DeliverTimer(Window& window, UINT_PTR id);
