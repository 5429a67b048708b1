#include "qt/WindowLayout.h"

#include "platform/ui/Window.h"
#include "qt/DialogMetrics.h"
#include "qt/QtWindowSystem.h"
#include "qt/SheetDialog.h"

#include <QTabBar>

namespace {
QRect OnScreen(const QWidget& widget, const QRect& rect) { return {widget.mapToGlobal(rect.topLeft()), rect.size()}; }

void AddControls(const Window& parent, WindowLayout& layout)
{
    for (const auto& child : parent.children) {
        const QWidget* widget = QtWindowSystem::WidgetOf(*child);
        if (widget == nullptr || !widget->isVisible())
            continue;
        if (child->kind == WindowKind::PropertyPage)
            AddControls(*child, layout);
        else if (child->id >= 0) // fixed texts share the id -1
            layout.controls.emplace_back(child->id, OnScreen(*widget, widget->rect()));
    }
}
} // namespace

WindowLayout WindowLayout::Of(const Window& topLevel)
{
    WindowLayout layout;
    layout.caption = topLevel.text;
    const QWidget* widget = QtWindowSystem::WidgetOf(topLevel);
    if (widget == nullptr)
        return layout;
    layout.frame = widget->frameGeometry();
    if (auto* sheet = dynamic_cast<const SheetDialog*>(widget)) {
        const QTabBar& bar = *const_cast<SheetDialog*>(sheet)->Tabs().tabBar();
        for (int tab = 0; tab < bar.count(); ++tab)
            layout.tabs.emplace_back(dialog_metrics::FromQString(bar.tabText(tab)), OnScreen(bar, bar.tabRect(tab)));
    }
    AddControls(topLevel, layout);
    return layout;
}
