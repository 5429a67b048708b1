#include "host/TraceWriter.h"

#include "host/Hex.h"

#include <type_traits>
#include <utility>

namespace {

std::string Key(std::string_view name)
{
    std::string key(1, ',');
    key += TraceWriter::Quoted(name);
    key += ':';
    return key;
}

std::string Number(std::int64_t value)
{
    return std::to_string(value);
}

} // namespace

TraceWriter::TraceWriter(std::ostream& out, Clock clock) : m_out(out), m_clock(std::move(clock)) {}

void TraceWriter::Query(std::string_view iface, bool ok)
{
    Line("query", Key("iface") + Quoted(iface) + Key("ok") + (ok ? "true" : "false"));
}

void TraceWriter::Release(std::string_view iface)
{
    Line("release", Key("iface") + Quoted(iface));
}

void TraceWriter::Name(LONG length, LONG rc, std::span<const BYTE> data)
{
    std::string rest = Key("len") + Number(length) + Key("rc") + Number(rc);
    if (rc == 0)
        rest += Key("data") + Quoted(HexFromBytes(data));
    Line("name", rest);
}

void TraceWriter::Read(LONG nv, LONG length, LONG rc, std::span<const BYTE> data)
{
    std::string rest = Key("nv") + Number(nv) + Key("len") + Number(length) + Key("rc") + Number(rc);
    if (rc == 0)
        rest += Key("data") + Quoted(HexFromBytes(data));
    Line("read", rest);
}

void TraceWriter::Write(LONG nv, std::span<const BYTE> data, LONG rc)
{
    Line("write", Key("nv") + Number(nv) + Key("data") + Quoted(HexFromBytes(data)) + Key("rc") + Number(rc));
}

void TraceWriter::Text(int id, std::string_view text)
{
    Line("text", Key("id") + Number(id) + Key("text") + Quoted(text));
}

void TraceWriter::Check(int id, int value)
{
    Line("check", Key("id") + Number(id) + Key("value") + Number(value));
}

void TraceWriter::MsgBox(std::string_view caption, std::string_view text)
{
    Line("msgbox", Key("caption") + Quoted(caption) + Key("text") + Quoted(text));
}

void TraceWriter::Dialog(std::string_view caption) { Line("dialog", Key("caption") + Quoted(caption)); }

void TraceWriter::Sleep(int ms)
{
    Line("sleep", Key("ms") + Number(ms));
}

void TraceWriter::Dump(std::string_view page, const std::vector<DumpEntry>& controls)
{
    std::string members;
    for (const DumpEntry& control : controls) {
        if (!members.empty())
            members += ',';
        members += Quoted(std::to_string(control.id)) + ':';
        if (const int* number = std::get_if<int>(&control.value))
            members += Number(*number);
        else
            members += Quoted(std::get<std::string>(control.value));
    }
    Line("dump", Key("page") + Quoted(page) + Key("controls") + "{" + members + "}");
}

namespace {
// Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict for "literal" + std::string.
void AppendArray(std::string& out, const TraceWriter::ScreenRect& r)
{
    out += '[';
    out += std::to_string(r.x);
    out += ',';
    out += std::to_string(r.y);
    out += ',';
    out += std::to_string(r.width);
    out += ',';
    out += std::to_string(r.height);
    out += ']';
}

template <class Name> std::string Members(const std::vector<std::pair<Name, TraceWriter::ScreenRect>>& entries)
{
    std::string members;
    for (const auto& [name, rect] : entries) {
        if (!members.empty())
            members += ',';
        if constexpr (std::is_same_v<Name, int>)
            members += TraceWriter::Quoted(std::to_string(name));
        else
            members += TraceWriter::Quoted(name);
        members += ':';
        AppendArray(members, rect);
    }
    return members;
}
} // namespace

void TraceWriter::Layout(std::string_view caption, ScreenRect frame,
                         const std::vector<std::pair<std::string, ScreenRect>>& tabs,
                         const std::vector<std::pair<int, ScreenRect>>& controls)
{
    std::string rest = Key("caption");
    rest += Quoted(caption);
    rest += Key("frame");
    AppendArray(rest, frame);
    rest += Key("tabs");
    rest += '{';
    rest += Members(tabs);
    rest += '}';
    rest += Key("controls");
    rest += '{';
    rest += Members(controls);
    rest += '}';
    Line("layout", rest);
}

std::string TraceWriter::Quoted(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\u00";
            quoted += kDigits[byte >> 4];
            quoted += kDigits[byte & 0x0F];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

void TraceWriter::Line(std::string_view event, const std::string& rest)
{
    m_out << "{\"t\":" << m_clock() << ",\"ev\":" << Quoted(event) << rest << "}\n";
}
