#pragma once
// The windowed window system: every window record becomes a Qt widget. Dialogs and property
// sheets are modal QDialogs, timers are QTimers, message boxes are QMessageBoxes and Sleep
// really blocks. A QApplication must exist before the first window is created.
//
// The host installs it for the windowed mode:
//     QApplication app(argc, argv);
//     QtWindowSystem windows;
//     SetWindowSystem(&windows);
//     ... (SetWindowSystem(nullptr) before windows goes away)
#include "platform/ui/WindowSystem.h"
#include "qt/UserInputGate.h"
#include "qt/WindowLayout.h"
#include "qt/WindowTimers.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QtWindowSystem : public WindowSystem {
public:
    // Called inside the modal loop of a dialog or sheet once it shows, with its record: it may
    // select tabs, take pictures and end the loop (EndModal, or a click on a button record).
    using ModalHook = std::function<void(Window& modal)>;
    // Answers a message box instead of showing one; returns the button pressed (IDOK).
    using MessageBoxHook =
        std::function<int(Window* owner, const std::string& text, const std::string& caption, UINT type)>;
    // Told of each message box as it shows (or as the hook answers it).
    using MessageBoxObserver = std::function<void(const std::string& caption, const std::string& text)>;
    // Told where a dialog or sheet lies once it shows, and again after each change of tab.
    using LayoutObserver = std::function<void(const WindowLayout& layout)>;

    QtWindowSystem();
    ~QtWindowSystem() override;
    QtWindowSystem(const QtWindowSystem&) = delete;
    QtWindowSystem& operator=(const QtWindowSystem&) = delete;

    void SetAutopilot(ModalHook hook) { m_autopilot = std::move(hook); }
    void SetMessageBoxHook(MessageBoxHook hook) { m_messageBoxHook = std::move(hook); }
    void SetMessageBoxObserver(MessageBoxObserver observer) { m_messageBoxObserver = std::move(observer); }
    void SetLayoutObserver(LayoutObserver observer) { m_layoutObserver = std::move(observer); }
    // Modal dialogs open centred on this widget (the host's main window), if set, and always
    // inside the screen's available area.
    void SetDialogOwner(QWidget* owner) { m_owner = owner; }

    // The widget showing a window record; null when it has none.
    static QWidget* WidgetOf(const Window& window);
    bool HasTimer(const Window& window, UINT_PTR id) const { return m_timers.IsRunning(window, id); }

    void WindowCreated(Window& window) override;
    void WindowDestroyed(Window& window) override;
    void TextChanged(Window& window) override;
    void CheckChanged(Window& window) override;
    void ModifyChanged(Window& window) override;
    void VisibilityChanged(Window& window) override;
    void ActiveTabChanged(Window& sheet) override;
    void SetTimer(Window& window, UINT_PTR id, UINT periodMs) override;
    void KillTimer(Window& window, UINT_PTR id) override;
    int RunModal(Window& dialog) override;
    void EndModal(Window& dialog, int result) override;
    int MessageBox(Window* owner, const std::string& text, const std::string& caption, UINT type) override;
    void Sleep(DWORD ms) override;

private:
    QWidget* CreateWidget(Window& window);
    QWidget* CreateSheet(Window& sheet);
    QWidget* CreateDialog(Window& dialog);
    QWidget* CreatePage(Window& page);
    void SelectTabByUser(Window& sheet, int tab);
    void ReportLayout(const Window& topLevel) const;
    static QWidget* TopLevelWidgetOf(Window* window);

    UserInputGate m_gate;
    WindowTimers m_timers;
    ModalHook m_autopilot;
    MessageBoxHook m_messageBoxHook;
    MessageBoxObserver m_messageBoxObserver;
    LayoutObserver m_layoutObserver;
    QPointer<QWidget> m_owner;
};
