/*
 * Reads a growing JSON Lines file in steps and answers queries over what has been read so far.
 * Each query first goes through Events, which appends the newly completed lines to one vector, so
 * an index handed out earlier stays valid as the list grows. A matcher picks the events, and
 * EventIs builds one from a kind and a caption.
 */
#include "tests/xwindow/TraceReader.h"

const std::vector<TraceReader::Event>& TraceReader::Events()
{
    if (!m_file.is_open()) {
        m_file.open(m_path, std::ios::binary);
        if (!m_file.is_open())
            return m_events;
    }
    // The previous read stopped at the end of the file and left its state flags set; without this
    // reset getline would fail at once and lines written since would never be seen.
    m_file.clear();
    std::string line;
    while (std::getline(m_file, line)) {
        if (m_file.eof()) { // no newline yet: the host is still writing it
            m_partial += line;
            break;
        }
        // Exceptions are off, so a malformed line becomes a discarded value that still takes an
        // index; EventIs passes over it because it is not an object.
        m_events.push_back(Event::parse(m_partial + line, nullptr, false));
        m_partial.clear();
    }
    return m_events;
}

std::vector<TraceReader::Event> TraceReader::Since(std::size_t index, const Match& match)
{
    std::vector<Event> found;
    const std::vector<Event>& events = Events();
    for (std::size_t i = index; i < events.size(); ++i)
        if (match(events[i]))
            found.push_back(events[i]);
    return found;
}

std::optional<std::size_t> TraceReader::FirstIndex(std::size_t index, const Match& match)
{
    const std::vector<Event>& events = Events();
    for (std::size_t i = index; i < events.size(); ++i)
        if (match(events[i]))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> TraceReader::LastIndex(const Match& match)
{
    const std::vector<Event>& events = Events();
    for (std::size_t i = events.size(); i-- > 0;)
        if (match(events[i]))
            return i;
    return std::nullopt;
}

std::optional<TraceReader::Event> TraceReader::Last(const Match& match)
{
    const auto index = LastIndex(match);
    if (!index)
        return std::nullopt;
    return m_events[*index];
}

std::string TraceReader::Tail(std::size_t count)
{
    const std::vector<Event>& events = Events();
    std::string text;
    constexpr std::size_t kLongest = 400; // a nodes event lists every device heard
    // The size test keeps the unsigned subtraction from wrapping: with a count of 20, 25 events
    // start at 5 and 8 events start at 0.
    for (std::size_t i = events.size() > count ? events.size() - count : 0; i < events.size(); ++i) {
        const std::string line = events[i].dump();
        text += (line.size() > kLongest ? line.substr(0, kLongest) + "..." : line) + "\n";
    }
    return text.empty() ? "(no events in " + m_path + ")\n" : text;
}

TraceReader::Match EventIs(const std::string& kind, const std::string& caption)
{
    return [kind, caption](const TraceReader::Event& event) {
        return event.is_object() && event.value("ev", "") == kind &&
            (caption.empty() || event.value("caption", "") == caption);
    };
}
