/*
 * Turns show, move, resize and hide events into trace records. The event filter and outside
 * callers both go through Report, which only queues Write; Write measures once the event loop is
 * reached again, so a burst of events gives one record with the final positions.
 */
#include "host/window/LayoutReporter.h"

#include <QEvent>
#include <QTimer>

LayoutReporter::LayoutReporter(QWidget& window, TraceWriter* trace, Rows rows)
    : QObject(&window), m_window(&window), m_trace(trace), m_rows(std::move(rows))
{
    if (!m_trace)
        return;
    window.installEventFilter(this);
    // A named widget that shows or hides changes what the layout lists.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"))
            child->installEventFilter(this);
}

TraceWriter::ScreenRect LayoutReporter::OnScreen(const QWidget& widget) { return OnScreen(widget, widget.rect()); }

TraceWriter::ScreenRect LayoutReporter::OnScreen(const QWidget& widget, const QRect& inside)
{
    // Only the corner is mapped and the size is kept: inside at (10, 20) sized 50 x 30, in a
    // widget whose origin is at (100, 200) on the screen, gives {110, 220, 50, 30}.
    const QPoint topLeft = widget.mapToGlobal(inside.topLeft());
    return {topLeft.x(), topLeft.y(), inside.width(), inside.height()};
}

void LayoutReporter::Report()
{
    if (!m_trace || m_pending || !m_window || !m_window->isVisible())
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] { Write(); });
}

bool LayoutReporter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window ? type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize
                            : type == QEvent::Show || type == QEvent::Hide)
        Report();
    return QObject::eventFilter(watched, event);
}

void LayoutReporter::Write()
{
    // Cleared before the checks, as a return with it still set would make Report refuse from then
    // on. The window may have been hidden since Report queued this.
    m_pending = false;
    if (!m_window || !m_window->isVisible())
        return;
    TraceWriter::NamedRects widgets;
    for (const QWidget* child : m_window->findChildren<QWidget*>()) {
        if (child->objectName().isEmpty() || !child->isVisibleTo(m_window) || child->objectName().startsWith("qt_"))
            continue;
        widgets.emplace_back(child->objectName().toStdString(), OnScreen(*child));
    }
    const QRect frame = m_window->geometry();
    m_trace->WidgetLayout(m_window->windowTitle().toStdString(), {frame.x(), frame.y(), frame.width(), frame.height()},
                          widgets, m_rows ? m_rows() : TraceWriter::NamedRects{});
}
