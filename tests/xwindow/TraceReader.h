#pragma once
// The windowed host's trace (JSON Lines) as objects, read as the host writes it: each call to
// Events takes the whole lines written since, a line being written stays for the next call.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TraceReader {
public:
    using Event = nlohmann::json;
    using Match = std::function<bool(const Event&)>;

    explicit TraceReader(std::string path) : m_path(std::move(path)) {}

    // Every event so far, in the trace's order.
    const std::vector<Event>& Events();
    // The index the next event will have: events from it on are those after now.
    std::size_t End() { return Events().size(); }
    // The events from index on that match.
    std::vector<Event> Since(std::size_t index, const Match& match);
    std::vector<Event> All(const Match& match) { return Since(0, match); }
    // The index of the first event from index on that matches; none when none does.
    std::optional<std::size_t> FirstIndex(std::size_t index, const Match& match);
    // The index of the last event that matches; none when none does.
    std::optional<std::size_t> LastIndex(const Match& match);
    std::optional<Event> Last(const Match& match);
    // The last events, one a line, for a failure message.
    std::string Tail(std::size_t count);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::ifstream m_file;
    std::string m_partial;
    std::vector<Event> m_events;
};

// Matches an event: ev is that kind, and (when given) caption is that caption.
TraceReader::Match EventIs(const std::string& kind, const std::string& caption = {});
