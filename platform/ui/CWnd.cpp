#include "platform/ui/CWnd.h"

#include "platform/ui/WindowSystem.h"

#include <cstring>

CWnd::~CWnd()
{
    if (m_ownedTopLevel)
        DestroyWindow();
    if (m_hWnd && m_hWnd->object == this)
        m_hWnd->object = nullptr;
}

CWnd* CWnd::FromHandle(Window* window)
{
    if (window == nullptr)
        return nullptr;
    if (window->object)
        return window->object;
    if (!window->temporary) {
        window->temporary = std::make_unique<CWnd>();
        window->temporary->m_hWnd = window;
    }
    return window->temporary.get();
}

CWnd* CWnd::GetParent() const { return m_hWnd ? FromHandle(m_hWnd->parent) : nullptr; }

CWnd* CWnd::GetDlgItem(int id) const { return m_hWnd ? FromHandle(m_hWnd->FindChild(id)) : nullptr; }

int CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->id : 0; }

namespace {
Window* ButtonChild(const Window* parent, int id)
{
    Window* child = parent ? parent->FindChild(id) : nullptr;
    return child && (child->kind == WindowKind::CheckBox || child->kind == WindowKind::Button) ? child : nullptr;
}
} // namespace

UINT CWnd::IsDlgButtonChecked(int id) const
{
    const Window* button = ButtonChild(m_hWnd, id);
    return button ? static_cast<UINT>(button->check) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (Window* button = ButtonChild(m_hWnd, id))
        SetCheckOf(*button, static_cast<int>(check));
}

void CWnd::SetCheckOf(Window& button, int check)
{
    button.check = check;
    GetWindowSystem().CheckChanged(button);
}

void CWnd::SetWindowText(const char* text)
{
    if (!m_hWnd)
        return;
    m_hWnd->text = text ? text : "";
    m_hWnd->modified = false;
    GetWindowSystem().TextChanged(*m_hWnd);
}

void CWnd::GetWindowText(CString& text) const { text = m_hWnd ? CString(m_hWnd->text) : CString(); }

int CWnd::GetWindowText(char* buffer, int bufferLength) const
{
    if (buffer == nullptr || bufferLength <= 0)
        return 0;
    const std::string& text = m_hWnd ? m_hWnd->text : std::string();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferLength - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int CWnd::GetWindowTextLength() const { return m_hWnd ? static_cast<int>(m_hWnd->text.size()) : 0; }

BOOL CWnd::ShowWindow(int command)
{
    if (!m_hWnd)
        return FALSE;
    const bool wasVisible = m_hWnd->visible;
    const bool show = command != SW_HIDE;
    if (wasVisible != show) {
        m_hWnd->visible = show;
        SendMessage(WM_SHOWWINDOW, show ? 1 : 0, SW_SHOWBYCALL);
        if (m_hWnd)
            GetWindowSystem().VisibilityChanged(*m_hWnd);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->visible; }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void (*)(Window*, UINT, UINT_PTR, DWORD))
{
    if (!m_hWnd)
        return 0;
    GetWindowSystem().SetTimer(*m_hWnd, id, elapseMs);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    if (!m_hWnd)
        return FALSE;
    GetWindowSystem().KillTimer(*m_hWnd, id);
    return TRUE;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return GetWindowSystem().MessageBox(m_hWnd, text ? text : "", caption ? caption : "Error", type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_MSG msg{message, wParam, lParam};
    if (DispatchMessage(msg))
        return 0;
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    return 0;
}

void CWnd::OnShowWindow(BOOL, UINT) {}

void CWnd::OnTimer(UINT_PTR) {}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

Window& CWnd::AdoptTopLevel(std::unique_ptr<Window> window)
{
    m_ownedTopLevel = std::move(window);
    m_hWnd = m_ownedTopLevel.get();
    m_hWnd->object = this;
    GetWindowSystem().WindowCreated(*m_hWnd);
    return *m_hWnd;
}

Window& CWnd::CreateFromTemplate(const DialogTemplate& t, WindowKind kind, Window* parent)
{
    auto record =
        std::make_unique<Window>(kind, 0, t.caption ? t.caption : "", DialogUnitRect{t.x, t.y, t.cx, t.cy}, t.style, 0);
    record->dialogTemplate = &t;
    Window* dialog = nullptr;
    if (parent) {
        dialog = &parent->AddChild(std::move(record));
        m_hWnd = dialog;
        dialog->object = this;
        GetWindowSystem().WindowCreated(*dialog);
    } else {
        dialog = &AdoptTopLevel(std::move(record));
    }
    for (const DialogItem& item : t.items) {
        auto child =
            std::make_unique<Window>(Window::KindOf(item.kind), item.id, item.text ? item.text : "",
                                     DialogUnitRect{item.x, item.y, item.cx, item.cy}, item.style, item.exStyle);
        child->visible = true;
        GetWindowSystem().WindowCreated(dialog->AddChild(std::move(child)));
    }
    return *dialog;
}

void CWnd::Detach(Window& window)
{
    for (auto& child : window.children)
        Detach(*child);
    GetWindowSystem().WindowDestroyed(window);
    if (window.object)
        window.object->m_hWnd = nullptr;
    window.object = nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    Window* window = m_hWnd;
    Detach(*window);
    if (window == m_ownedTopLevel.get()) {
        m_ownedTopLevel.reset();
    } else if (window->parent) {
        auto& siblings = window->parent->children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == window) {
                siblings.erase(it);
                break;
            }
    }
    m_hWnd = nullptr;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(int id, CWnd* parent)
{
    Window* child = parent && parent->m_hWnd ? parent->m_hWnd->FindChild(id) : nullptr;
    if (child == nullptr)
        return FALSE;
    child->object = this;
    m_hWnd = child;
    return TRUE;
}
