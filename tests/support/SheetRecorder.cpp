#include "tests/support/SheetRecorder.h"

#include "platform/ui/Window.h"

void SheetRecorder::OnQuery(SiteInterface iface, bool ok)
{
    m_log.Add({.kind = SheetEventKind::Query, .number = static_cast<LONG>(iface), .rc = ok ? 0 : 1});
}

void SheetRecorder::OnRelease(SiteInterface iface)
{
    m_log.Add({.kind = SheetEventKind::Release, .number = static_cast<LONG>(iface)});
}

void SheetRecorder::OnText(Window& window)
{
    m_log.Add({.kind = SheetEventKind::Text, .number = window.id, .text = window.text});
}

void SheetRecorder::OnMessageBox(const std::string& caption, const std::string& text, UINT type)
{
    m_log.Add({.kind = SheetEventKind::MessageBox, .text = text, .caption = caption, .type = type});
}

void SheetRecorder::OnSleep(DWORD ms) { m_log.Add({.kind = SheetEventKind::Sleep, .number = static_cast<LONG>(ms)}); }
