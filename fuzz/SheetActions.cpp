#include "fuzz/SheetActions.h"

#include "platform/ui/UserInput.h"
#include "tests/support/SheetDriver.h"

#include <vector>

void SheetActions::SelectTab(Window& sheet, FuzzedDataProvider& input)
{
    if (sheet.tabCaptions.empty())
        return;
    const int last = static_cast<int>(sheet.tabCaptions.size()) - 1;
    UserSelectsTab(sheet, input.ConsumeIntegralInRange<int>(0, last));
}

void SheetActions::TypeIntoFields(Window& sheet, FuzzedDataProvider& input)
{
    Window* page = SheetDriver::VisiblePage(sheet);
    if (page == nullptr)
        return;
    for (Window* field : SheetDriver::EditableFields(*page))
        UserSetsText(*field, input.ConsumeRandomLengthString(24));
}

void SheetActions::ClickSomething(Window& sheet, FuzzedDataProvider& input)
{
    Window* page = SheetDriver::VisiblePage(sheet);
    if (page == nullptr)
        return;
    const std::vector<Window*> clickable = SheetDriver::Clickables(*page);
    if (clickable.empty())
        return;
    UserClicks(*clickable[input.ConsumeIntegralInRange<std::size_t>(0, clickable.size() - 1)]);
}
