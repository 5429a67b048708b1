#pragma once
// What happened while a sheet ran, in order: the node calls a TestNode answered, and the
// interfaces, texts, message boxes and pauses a SheetDriver's recording saw. Tests compare
// events as lines:
//   "read NV LENGTH", "write NV HEX", "name LENGTH", "text ID TEXT", "msgbox TEXT",
//   "sleep MS", "query IFACE ok|refused", "release IFACE".
#include "platform/com/WinTypes.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;
using EventLog = std::vector<std::string>;

enum class SheetEventKind { Read, Write, Name, Text, MessageBox, Sleep, Query, Release };

struct SheetEvent {
    SheetEventKind kind;
    LONG number = 0;    // the NV, the control's id, the pause in ms, or the SiteInterface
    LONG length = 0;    // the buffer length of a read
    LONG rc = 0;        // the result of a node call; a refused query is 1
    Bytes bytes{};      // the bytes written
    std::string text{}; // the text set, or the message box's text
    std::string caption{};
    UINT type = 0; // the message box's buttons and icon
};

class SheetLog {
public:
    void Add(SheetEvent event) { m_events.push_back(std::move(event)); }
    void Clear() { m_events.clear(); }

    // The position now, to look at what comes after it.
    std::size_t Mark() const { return m_events.size(); }
    const std::vector<SheetEvent>& Events() const { return m_events; }
    // The events of a kind since mark.
    std::vector<SheetEvent> Since(std::size_t mark, SheetEventKind kind) const;
    // The events since mark that are of one of the kinds, as lines.
    EventLog Lines(std::size_t mark, std::initializer_list<SheetEventKind> kinds) const;

    static std::string Line(const SheetEvent& event);

private:
    std::vector<SheetEvent> m_events;
};
