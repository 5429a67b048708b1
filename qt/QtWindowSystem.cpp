#include "qt/QtWindowSystem.h"

#include "platform/ui/UserInput.h"
#include "qt/ClassicStyle.h"
#include "qt/ControlWidgets.h"
#include "qt/DialogMetrics.h"
#include "qt/ScreenPlacement.h"
#include "qt/SheetDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace dialog_metrics;

namespace {
constexpr UINT kIconMask = 0x000000F0;
constexpr UINT kIconHand = 0x00000010;
constexpr UINT kIconQuestion = 0x00000020;
constexpr UINT kIconAsterisk = 0x00000040;

QMessageBox::Icon MessageBoxIcon(UINT type)
{
    switch (type & kIconMask) {
    case kIconHand: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case kIconAsterisk: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

bool IsTopLevelDialog(const Window& window)
{
    return window.kind == WindowKind::PropertySheet || (window.kind == WindowKind::Dialog && !window.parent);
}
} // namespace

QtWindowSystem::QtWindowSystem()
    : m_timers([this](Window& window, UINT_PTR id) { m_gate.Run([&] { DeliverTimer(window, id); }); })
{
}

QtWindowSystem::~QtWindowSystem() = default;

QWidget* QtWindowSystem::WidgetOf(const Window& window) { return static_cast<QWidget*>(window.systemData); }

void QtWindowSystem::WindowCreated(Window& window)
{
    QWidget* widget = CreateWidget(window);
    ClassicStyle::Apply(*widget);
    window.systemData = widget;
}

QWidget* QtWindowSystem::CreateWidget(Window& window)
{
    if (window.kind == WindowKind::PropertySheet)
        return CreateSheet(window);
    if (IsTopLevelDialog(window))
        return CreateDialog(window);
    if (window.kind == WindowKind::PropertyPage)
        return CreatePage(window);
    QWidget* parent = window.parent ? WidgetOf(*window.parent) : nullptr;
    if (window.parent && window.parent->kind == WindowKind::PropertySheet && window.kind == WindowKind::Button) {
        auto& sheet = static_cast<SheetDialog&>(*parent);
        QWidget* button = ControlWidgets::Create(window, &sheet.Buttons(), m_gate);
        sheet.Buttons().AddButton(static_cast<QPushButton*>(button));
        return button;
    }
    if (ControlWidgets::IsControl(window.kind))
        return ControlWidgets::Create(window, parent, m_gate);
    auto* plain = new QWidget(parent);
    plain->setGeometry(ToPixels(window.rect));
    plain->setVisible(window.visible);
    return plain;
}

QWidget* QtWindowSystem::CreateSheet(Window& sheet)
{
    auto* dialog = new SheetDialog(
        sheet.tabCaptions, [this, &sheet] { m_gate.Run([&] { UserClosesDialog(sheet); }); },
        [this, &sheet](int tab) { SelectTabByUser(sheet, tab); });
    dialog->setFont(DialogFont());
    dialog->setWindowTitle(ToQString(sheet.text));
    return dialog;
}

QWidget* QtWindowSystem::CreateDialog(Window& record)
{
    auto* dialog = new ModalDialog([this, &record] { m_gate.Run([&] { UserClosesDialog(record); }); });
    dialog->setFont(DialogFont());
    dialog->setWindowTitle(ToQString(record.text));
    dialog->setFixedSize(ToPixelsX(record.rect.cx), ToPixelsY(record.rect.cy));
    return dialog;
}

QWidget* QtWindowSystem::CreatePage(Window& page)
{
    QWidget* parent = page.parent ? WidgetOf(*page.parent) : nullptr;
    auto* widget = new QWidget(parent);
    // A page paints its own background, as the static texts on it that are not transparent do.
    widget->setAutoFillBackground(true);
    widget->resize(ToPixelsX(page.rect.cx), ToPixelsY(page.rect.cy));
    widget->setVisible(page.visible);
    return widget;
}

void QtWindowSystem::SelectTabByUser(Window& sheet, int tab)
{
    m_gate.Run([&] { UserSelectsTab(sheet, tab); });
    // A page that could not be shown leaves the sheet where it was.
    if (QWidget* widget = WidgetOf(sheet); widget && sheet.activeTab != tab)
        static_cast<SheetDialog*>(widget)->ShowTab(sheet.activeTab);
    ReportLayout(sheet);
}

void QtWindowSystem::WindowDestroyed(Window& window)
{
    m_timers.StopAll(window);
    QWidget* widget = WidgetOf(window);
    window.systemData = nullptr;
    if (widget == nullptr)
        return;
    if (m_gate.Busy()) {
        // Possibly inside one of this widget's own signals.
        widget->hide();
        widget->deleteLater();
    } else {
        delete widget;
    }
}

void QtWindowSystem::TextChanged(Window& window)
{
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr)
        return;
    if (IsTopLevelDialog(window))
        widget->setWindowTitle(ToQString(window.text));
    else if (ControlWidgets::IsControl(window.kind))
        ControlWidgets::ShowText(window, *widget);
    widget->repaint();
}

void QtWindowSystem::CheckChanged(Window& window)
{
    if (QWidget* widget = WidgetOf(window)) {
        ControlWidgets::ShowCheck(window, *widget);
        widget->repaint();
    }
}

void QtWindowSystem::ModifyChanged(Window& window)
{
    if (QWidget* widget = WidgetOf(window))
        ControlWidgets::ShowModify(window, *widget);
}

void QtWindowSystem::VisibilityChanged(Window& window)
{
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr || IsTopLevelDialog(window))
        return;
    if (window.kind == WindowKind::PropertyPage && window.parent && window.parent->kind == WindowKind::PropertySheet) {
        auto* sheet = static_cast<SheetDialog*>(WidgetOf(*window.parent));
        if (sheet && !sheet->IsPlaced(*widget) && window.visible)
            sheet->PlacePage(*widget, window.parent->activeTab);
    }
    widget->setVisible(window.visible);
}

void QtWindowSystem::ActiveTabChanged(Window& sheet)
{
    auto* dialog = static_cast<SheetDialog*>(WidgetOf(sheet));
    if (dialog == nullptr)
        return;
    // A page is created when its tab is first selected, just before this call.
    for (const auto& child : sheet.children)
        if (child->kind == WindowKind::PropertyPage)
            if (QWidget* page = WidgetOf(*child); page && !dialog->IsPlaced(*page))
                dialog->PlacePage(*page, sheet.activeTab);
    dialog->ShowTab(sheet.activeTab);
}

void QtWindowSystem::SetTimer(Window& window, UINT_PTR id, UINT periodMs) { m_timers.Start(window, id, periodMs); }

void QtWindowSystem::KillTimer(Window& window, UINT_PTR id) { m_timers.Stop(window, id); }

int QtWindowSystem::RunModal(Window& dialog)
{
    auto* widget = dynamic_cast<ModalDialog*>(WidgetOf(dialog));
    if (widget == nullptr)
        return IDCANCEL;
    widget->adjustSize();
    screen_placement::PlaceOver(*widget, m_owner);
    std::function<void()> onShown = [this, &dialog] {
        ReportLayout(dialog);
        if (m_autopilot)
            m_autopilot(dialog);
    };
    return widget->RunLoop(onShown);
}

void QtWindowSystem::EndModal(Window& dialog, int result)
{
    if (auto* widget = dynamic_cast<ModalDialog*>(WidgetOf(dialog)))
        widget->End(result);
}

int QtWindowSystem::MessageBox(Window* owner, const std::string& text, const std::string& caption, UINT type)
{
    if (m_messageBoxHook) {
        if (m_messageBoxObserver)
            m_messageBoxObserver(caption, text);
        return m_messageBoxHook(owner, text, caption, type);
    }
    QWidget* over = TopLevelWidgetOf(owner);
    QMessageBox box(MessageBoxIcon(type), ToQString(caption), ToQString(text), QMessageBox::Ok, over);
    box.setFont(DialogFont());
    ClassicStyle::Apply(box);
    // The box takes its final size as it shows; only then can it be kept inside the screen.
    QTimer::singleShot(0, &box, [&box, over, this, caption, text] {
        screen_placement::PlaceOver(box, over ? over : m_owner.data());
        if (m_messageBoxObserver)
            m_messageBoxObserver(caption, text);
    });
    box.exec();
    return IDOK;
}

void QtWindowSystem::Sleep(DWORD ms)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            widget->repaint();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void QtWindowSystem::ReportLayout(const Window& topLevel) const
{
    if (m_layoutObserver)
        m_layoutObserver(WindowLayout::Of(topLevel));
}

QWidget* QtWindowSystem::TopLevelWidgetOf(Window* window)
{
    while (window && window->parent)
        window = window->parent;
    return window ? WidgetOf(*window) : nullptr;
}
