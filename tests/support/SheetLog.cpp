#include "tests/support/SheetLog.h"

#include "host/base/Hex.h"
#include "host/hosting/ClientSiteObserver.h"

#include <algorithm>

std::vector<SheetEvent> SheetLog::Since(std::size_t mark, SheetEventKind kind) const
{
    std::vector<SheetEvent> events;
    for (std::size_t i = mark; i < m_events.size(); ++i)
        if (m_events[i].kind == kind)
            events.push_back(m_events[i]);
    return events;
}

EventLog SheetLog::Lines(std::size_t mark, std::initializer_list<SheetEventKind> kinds) const
{
    EventLog lines;
    for (std::size_t i = mark; i < m_events.size(); ++i)
        if (std::find(kinds.begin(), kinds.end(), m_events[i].kind) != kinds.end())
            lines.push_back(Line(m_events[i]));
    return lines;
}

std::string SheetLog::Line(const SheetEvent& event)
{
    const std::string number = std::to_string(event.number);
    const char* iface = SiteInterfaceName(static_cast<SiteInterface>(event.number));
    switch (event.kind) {
    case SheetEventKind::Read: return "read " + number + " " + std::to_string(event.length);
    case SheetEventKind::Write: return "write " + number + " " + HexFromBytes(event.bytes);
    case SheetEventKind::Name: return "name " + std::to_string(event.length);
    case SheetEventKind::Text: return "text " + number + " " + event.text;
    case SheetEventKind::MessageBox: return "msgbox " + event.text;
    case SheetEventKind::Sleep: return "sleep " + number;
    case SheetEventKind::Query: return std::string("query ") + iface + (event.rc == 0 ? " ok" : " refused");
    case SheetEventKind::Release: return std::string("release ") + iface;
    }
    return {};
}
