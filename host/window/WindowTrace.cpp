/*
 * Links a window system's message boxes and dialog layouts to a trace file. Opening the file
 * creates the writer and the observers built on it; until that has succeeded there is no writer,
 * and watching does nothing.
 */
#include "host/window/WindowTrace.h"

#include "qt/QtWindowSystem.h"

namespace {
TraceWriter::ScreenRect ToScreenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
} // namespace

Expected<void> WindowTrace::Open(const std::string& path)
{
    m_file.open(path);
    if (!m_file)
        return Unexpected{"cannot write the trace file '" + path + "'."};
    // Flushes after every output operation, so that events already traced are in the file if the
    // process ends abruptly.
    m_file << std::unitbuf;
    m_clock.start();
    // The writer uses this object's file and clock, which is why both are started before it.
    m_writer = std::make_unique<TraceWriter>(m_file, [this] { return m_clock.elapsed(); });
    m_site = std::make_unique<TraceSiteObserver>(*m_writer);
    m_network = std::make_unique<TraceLonObserver>(*m_writer);
    return {};
}

void WindowTrace::Watch(QtWindowSystem& windows)
{
    if (!m_writer)
        return;
    // Both observers capture this object, so it has to outlive them; WindowApplication destroys
    // the window system before its trace.
    windows.SetMessageBoxObserver(
        [this](const std::string& caption, const std::string& text) { m_writer->MsgBox(caption, text); });
    windows.SetLayoutObserver([this](const WindowLayout& layout) {
        std::vector<std::pair<std::string, TraceWriter::ScreenRect>> tabs;
        for (const auto& [caption, rect] : layout.tabs)
            tabs.emplace_back(caption, ToScreenRect(rect));
        std::vector<std::pair<int, TraceWriter::ScreenRect>> controls;
        for (const auto& [id, rect] : layout.controls)
            controls.emplace_back(id, ToScreenRect(rect));
        m_writer->Layout(layout.caption, ToScreenRect(layout.frame), tabs, controls);
    });
}
