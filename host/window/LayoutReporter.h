#pragma once
// Traces where one of the host's own windows (the network window, a dialog) and its named
// widgets lie on the screen: a layout event as it shows, moves or is resized, as one of the
// named widgets it had when the reporter was made shows or hides, and whenever Report is
// called, at most one for each turn of the event loop. Widgets are keyed by object
// name; rows gives the rows of its tables, when it has any.
#include "host/script/TraceWriter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class LayoutReporter : public QObject {
public:
    using Rows = std::function<TraceWriter::NamedRects()>;

    // Does nothing when trace is null.
    LayoutReporter(QWidget& window, TraceWriter* trace, Rows rows = {});

    void Report();
    // A widget's rectangle on the screen.
    static TraceWriter::ScreenRect OnScreen(const QWidget& widget);
    static TraceWriter::ScreenRect OnScreen(const QWidget& widget, const QRect& inside);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Write();

    QPointer<QWidget> m_window;
    TraceWriter* m_trace;
    Rows m_rows;
    bool m_pending = false;
};
