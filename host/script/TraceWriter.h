#pragma once
// Writes the run's events as JSON Lines: one object a line, "t" (virtual milliseconds) and
// "ev" first, then the event's own keys in a fixed order. Byte strings are upper-case hex;
// texts are 8-bit, and bytes from 0x80 up are written as \u00XX, as are control characters.
#include "platform/com/WinTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class TraceWriter {
public:
    using Clock = std::function<std::int64_t()>;

    // One control in a dump: edits and buttons give their text, check boxes 0 or 1.
    struct DumpEntry {
        int id;
        std::variant<std::string, int> value;
    };
    // A rectangle on the screen, in pixels.
    struct ScreenRect {
        int x, y, width, height;
    };
    using NamedRects = std::vector<std::pair<std::string, ScreenRect>>;
    // A row of the network window's tables: a new device has no name.
    struct NodeState {
        std::optional<std::string> name;
        std::string neuronId; // 12 hex digits; empty for the built-in simulated node
        std::string state;    // "answers", "does not answer", "checking"
    };

    TraceWriter(std::ostream& out, Clock clock);

    void Query(std::string_view iface, bool ok);
    void Release(std::string_view iface);
    // data is written only when rc is 0.
    void Name(LONG length, LONG rc, std::span<const BYTE> data);
    // data is written only when rc is 0.
    void Read(LONG nv, LONG length, LONG rc, std::span<const BYTE> data);
    void Write(LONG nv, std::span<const BYTE> data, LONG rc);
    void Text(int id, std::string_view text);
    void Check(int id, int value);
    void MsgBox(std::string_view caption, std::string_view text);
    // A modal dialog (not the sheet) was shown and closed.
    void Dialog(std::string_view caption);
    void Sleep(int ms);
    // What the network backend did for a node call: kind is "transaction", "retry", "timeout",
    // ...; code the request's first APDU byte; tid the transaction id; attempt 1 for the first send.
    void Network(std::string_view kind, std::string_view peer, BYTE code, int tid, int attempt);
    void Dump(std::string_view page, const std::vector<DumpEntry>& controls);
    // Where a window, its tabs and its visible controls lie on the screen (windowed runs).
    void Layout(std::string_view caption, ScreenRect frame, const std::vector<std::pair<std::string, ScreenRect>>& tabs,
                const std::vector<std::pair<int, ScreenRect>>& controls);
    // The same for a window of the host's own (the network window, its dialogs): no tabs or
    // controls, its widgets by object name, and the rows of its tables by the name or Neuron ID
    // they show.
    void WidgetLayout(std::string_view caption, ScreenRect frame, const NamedRects& widgets, const NamedRects& rows);
    // The network window's rows and their states, whenever they change. The event that ends a
    // refresh of the states also gives when that refresh began (refresh_began, in t's units).
    void Nodes(const std::vector<NodeState>& rows, std::optional<std::int64_t> refreshBegan = std::nullopt);
    // The time the next event would carry.
    std::int64_t Now() const { return m_clock(); }

    // A JSON string literal, quotes included.
    static std::string Quoted(std::string_view text);

private:
    // An event is built in one reused buffer and handed to the stream once:
    // Begin writes {"t":...,"ev":"event", the Add calls append ,"key":value, End closes it.
    void Begin(std::string_view event);
    void AddKey(std::string_view name);
    void AddNumber(std::string_view name, std::int64_t value);
    void AddText(std::string_view name, std::string_view text);
    void AddBytes(std::string_view name, std::span<const BYTE> data);
    void End();

    std::ostream& m_out;
    Clock m_clock;
    std::string m_line;
};
