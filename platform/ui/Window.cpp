#include "platform/ui/Window.h"

#include "platform/ui/CWnd.h"

Window::Window(WindowKind kind, int id, std::string text, DialogUnitRect rect, DWORD style, DWORD exStyle)
    : kind(kind), id(id), text(std::move(text)), rect(rect), style(style), exStyle(exStyle)
{
}

Window::~Window() = default;

WindowKind Window::KindOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static: return WindowKind::Static;
    case ControlKind::Edit: return WindowKind::Edit;
    case ControlKind::Button: return WindowKind::Button;
    case ControlKind::CheckBox: return WindowKind::CheckBox;
    case ControlKind::GroupBox: return WindowKind::GroupBox;
    case ControlKind::Icon: return WindowKind::Icon;
    }
    return WindowKind::Static;
}

Window* Window::FindChild(int childId) const
{
    for (const auto& child : children)
        if (child->id == childId)
            return child.get();
    return nullptr;
}

Window& Window::AddChild(std::unique_ptr<Window> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

bool Window::IsReadOnlyEdit() const { return kind == WindowKind::Edit && (style & ES_READONLY) != 0; }
