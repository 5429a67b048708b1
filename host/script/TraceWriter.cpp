#include "host/script/TraceWriter.h"

#include "host/base/Hex.h"

#include <charconv>
#include <utility>

namespace {
void AppendNumber(std::string& line, std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
}

void AppendQuoted(std::string& line, std::string_view text)
{
    line += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            line += "\\u00";
            AppendHexByte(line, byte);
        } else {
            line += c;
        }
    }
    line += '"';
}
} // namespace

TraceWriter::TraceWriter(std::ostream& out, Clock clock) : m_out(out), m_clock(std::move(clock)) {}

void TraceWriter::Query(std::string_view iface, bool ok)
{
    Begin("query");
    AddText("iface", iface);
    AddKey("ok");
    m_line += ok ? "true" : "false";
    End();
}

void TraceWriter::Release(std::string_view iface)
{
    Begin("release");
    AddText("iface", iface);
    End();
}

void TraceWriter::Name(LONG length, LONG rc, std::span<const BYTE> data)
{
    Begin("name");
    AddNumber("len", length);
    AddNumber("rc", rc);
    if (rc == 0)
        AddBytes("data", data);
    End();
}

void TraceWriter::Read(LONG nv, LONG length, LONG rc, std::span<const BYTE> data)
{
    Begin("read");
    AddNumber("nv", nv);
    AddNumber("len", length);
    AddNumber("rc", rc);
    if (rc == 0)
        AddBytes("data", data);
    End();
}

void TraceWriter::Write(LONG nv, std::span<const BYTE> data, LONG rc)
{
    Begin("write");
    AddNumber("nv", nv);
    AddBytes("data", data);
    AddNumber("rc", rc);
    End();
}

void TraceWriter::Text(int id, std::string_view text)
{
    Begin("text");
    AddNumber("id", id);
    AddText("text", text);
    End();
}

void TraceWriter::Check(int id, int value)
{
    Begin("check");
    AddNumber("id", id);
    AddNumber("value", value);
    End();
}

void TraceWriter::MsgBox(std::string_view caption, std::string_view text)
{
    Begin("msgbox");
    AddText("caption", caption);
    AddText("text", text);
    End();
}

void TraceWriter::Dialog(std::string_view caption)
{
    Begin("dialog");
    AddText("caption", caption);
    End();
}

void TraceWriter::Sleep(int ms)
{
    Begin("sleep");
    AddNumber("ms", ms);
    End();
}

void TraceWriter::Network(std::string_view kind, std::string_view peer, BYTE code, int tid, int attempt)
{
    Begin("lon");
    AddText("kind", kind);
    AddText("peer", peer);
    AddBytes("code", std::span<const BYTE>(&code, 1));
    AddNumber("tid", tid);
    AddNumber("attempt", attempt);
    End();
}

void TraceWriter::Dump(std::string_view page, const std::vector<DumpEntry>& controls)
{
    Begin("dump");
    AddText("page", page);
    AddKey("controls");
    m_line += '{';
    bool first = true;
    for (const DumpEntry& control : controls) {
        if (!first)
            m_line += ',';
        first = false;
        m_line += '"';
        AppendNumber(m_line, control.id);
        m_line += "\":";
        if (const int* number = std::get_if<int>(&control.value))
            AppendNumber(m_line, *number);
        else
            AppendQuoted(m_line, std::get<std::string>(control.value));
    }
    m_line += '}';
    End();
}

namespace {
void AppendRect(std::string& line, const TraceWriter::ScreenRect& r)
{
    line += '[';
    AppendNumber(line, r.x);
    line += ',';
    AppendNumber(line, r.y);
    line += ',';
    AppendNumber(line, r.width);
    line += ',';
    AppendNumber(line, r.height);
    line += ']';
}

void AppendName(std::string& line, const std::string& name) { AppendQuoted(line, name); }

void AppendName(std::string& line, int id)
{
    line += '"';
    AppendNumber(line, id);
    line += '"';
}

template <class Name>
void AppendRects(std::string& line, const std::vector<std::pair<Name, TraceWriter::ScreenRect>>& entries)
{
    line += '{';
    bool first = true;
    for (const auto& [name, rect] : entries) {
        if (!first)
            line += ',';
        first = false;
        AppendName(line, name);
        line += ':';
        AppendRect(line, rect);
    }
    line += '}';
}
} // namespace

void TraceWriter::Layout(std::string_view caption, ScreenRect frame,
                         const std::vector<std::pair<std::string, ScreenRect>>& tabs,
                         const std::vector<std::pair<int, ScreenRect>>& controls)
{
    Begin("layout");
    AddText("caption", caption);
    AddKey("frame");
    AppendRect(m_line, frame);
    AddKey("tabs");
    AppendRects(m_line, tabs);
    AddKey("controls");
    AppendRects(m_line, controls);
    End();
}

void TraceWriter::WidgetLayout(std::string_view caption, ScreenRect frame, const NamedRects& widgets,
                               const NamedRects& rows)
{
    Begin("layout");
    AddText("caption", caption);
    AddKey("frame");
    AppendRect(m_line, frame);
    m_line += R"(,"tabs":{},"controls":{})";
    AddKey("widgets");
    AppendRects(m_line, widgets);
    AddKey("rows");
    AppendRects(m_line, rows);
    End();
}

void TraceWriter::Nodes(const std::vector<NodeState>& rows, std::optional<std::int64_t> refreshBegan)
{
    Begin("nodes");
    AddKey("rows");
    m_line += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_line += i == 0 ? "{" : ",{";
        if (rows[i].name) {
            AppendQuoted(m_line, "name");
            m_line += ':';
            AppendQuoted(m_line, *rows[i].name);
            m_line += ',';
        }
        AppendQuoted(m_line, "neuron_id");
        m_line += ':';
        AppendQuoted(m_line, rows[i].neuronId);
        m_line += ',';
        AppendQuoted(m_line, "state");
        m_line += ':';
        AppendQuoted(m_line, rows[i].state);
        m_line += '}';
    }
    m_line += ']';
    if (refreshBegan)
        AddNumber("refresh_began", *refreshBegan);
    End();
}

std::string TraceWriter::Quoted(std::string_view text)
{
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

void TraceWriter::Begin(std::string_view event)
{
    m_line.clear();
    m_line += "{\"t\":";
    AppendNumber(m_line, m_clock());
    m_line += ",\"ev\":";
    AppendQuoted(m_line, event);
}

void TraceWriter::AddKey(std::string_view name)
{
    m_line += ',';
    AppendQuoted(m_line, name);
    m_line += ':';
}

void TraceWriter::AddNumber(std::string_view name, std::int64_t value)
{
    AddKey(name);
    AppendNumber(m_line, value);
}

void TraceWriter::AddText(std::string_view name, std::string_view text)
{
    AddKey(name);
    AppendQuoted(m_line, text);
}

void TraceWriter::AddBytes(std::string_view name, std::span<const BYTE> data)
{
    AddKey(name);
    m_line += '"';
    for (BYTE byte : data)
        AppendHexByte(m_line, byte);
    m_line += '"';
}

void TraceWriter::End()
{
    m_line += "}\n";
    m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
}
