#pragma once
// zr3-host open --trace FILE: the windowed host's node traffic (and on a network node, what
// its backend does), its message boxes and where its
// dialogs and their controls lie on the screen, as JSON Lines. Each event is written out at
// once; t counts real milliseconds from the start.
#include "host/script/TraceLonObserver.h"
#include "host/script/TraceSiteObserver.h"
#include "host/script/TraceWriter.h"
#include "platform/base/Expected.h"

#include <QElapsedTimer>
#include <fstream>
#include <memory>
#include <string>

class QtWindowSystem;

class WindowTrace {
public:
    // Starts tracing into the file at path; a message when it cannot be written.
    Expected<void> Open(const std::string& path);
    // What the client site reports to; null when not tracing.
    ClientSiteObserver* SiteObserver() { return m_site.get(); }
    // What a network node's backend reports to; null when not tracing.
    lon::LonObserver* NetworkObserver() { return m_network.get(); }
    // What the host's own windows write their layouts and rows to; null when not tracing.
    TraceWriter* Writer() { return m_writer.get(); }
    // Traces the window system's message boxes and dialog layouts (when tracing).
    void Watch(QtWindowSystem& windows);

private:
    std::ofstream m_file;
    QElapsedTimer m_clock;
    std::unique_ptr<TraceWriter> m_writer;
    std::unique_ptr<TraceSiteObserver> m_site;
    std::unique_ptr<TraceLonObserver> m_network;
};
