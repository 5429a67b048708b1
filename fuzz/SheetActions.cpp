#include "fuzz/SheetActions.h"

#include "platform/ui/UserInput.h"

#include <vector>

Window* SheetActions::VisiblePage(Window& sheet)
{
    for (auto& child : sheet.children)
        if (child->kind == WindowKind::PropertyPage && child->visible)
            return child.get();
    return nullptr;
}

Window* SheetActions::Button(Window& page, const std::string& text)
{
    for (auto& child : page.children)
        if (child->kind == WindowKind::Button && child->text == text)
            return child.get();
    return nullptr;
}

void SheetActions::SelectTab(Window& sheet, FuzzedDataProvider& input)
{
    if (sheet.tabCaptions.empty())
        return;
    const int last = static_cast<int>(sheet.tabCaptions.size()) - 1;
    UserSelectsTab(sheet, input.ConsumeIntegralInRange<int>(0, last));
}

void SheetActions::TypeIntoFields(Window& sheet, FuzzedDataProvider& input)
{
    Window* page = VisiblePage(sheet);
    if (page == nullptr)
        return;
    for (auto& child : page->children)
        if (child->kind == WindowKind::Edit && !child->IsReadOnlyEdit())
            UserSetsText(*child, input.ConsumeRandomLengthString(24));
}

void SheetActions::ClickSomething(Window& sheet, FuzzedDataProvider& input)
{
    Window* page = VisiblePage(sheet);
    if (page == nullptr)
        return;
    std::vector<Window*> clickable;
    for (auto& child : page->children)
        if (child->kind == WindowKind::Button || child->kind == WindowKind::CheckBox)
            clickable.push_back(child.get());
    if (clickable.empty())
        return;
    UserClicks(*clickable[input.ConsumeIntegralInRange<std::size_t>(0, clickable.size() - 1)]);
}
