#pragma once
// A window object: the plug-in's view of one window record.
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CString.h"
#include "platform/ui/Window.h"

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    Window* m_hWnd = nullptr;

    // The window object of a record: the attached one, or a wrapper that lives as long as the
    // window. Null for a null record.
    static CWnd* FromHandle(Window* window);

    CWnd* GetParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;

    // The check of the child button or check box with the id: 1 checked, 0 unchecked; 0 when
    // the window has no such child. Setting it on any other child does nothing.
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);

    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    int GetWindowText(char* buffer, int bufferLength) const;
    int GetWindowTextLength() const;

    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void (*timerProc)(Window*, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR id);

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Destroys the window record and its children; the objects attached to them stay.
    BOOL DestroyWindow();

    // Attaches this object to the child control id of parent.
    BOOL SubclassDlgItem(int id, CWnd* parent);

protected:
    // Handlers that message maps name; these defaults do nothing.
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    // Sets the check of a button or check box record and tells the window system.
    static void SetCheckOf(Window& button, int check);
    // WM_COMMAND that no map entry took.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Creates window records from a dialog template under parent (null for a top-level
    // dialog) and attaches this object to the new dialog record.
    Window& CreateFromTemplate(const DialogTemplate& dialogTemplate, WindowKind kind, Window* parent);
    // Adopts a top-level window record made by this object.
    Window& AdoptTopLevel(std::unique_ptr<Window> window);

private:
    void Detach(Window& window);
    std::unique_ptr<Window> m_ownedTopLevel;
};
