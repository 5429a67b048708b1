#include "bench/DirectTick.h"

#include "codec/Snvt.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr DirectTick::Format NumberFormats[] = {
    DirectTick::Format::TimeSec, DirectTick::Format::Heartbeat, DirectTick::Format::Uint16,
    DirectTick::Format::Percent, DirectTick::Format::SignedByte,
};
} // namespace

DirectTick DirectTick::FromRecording(const std::vector<RecordedRead>& reads)
{
    DirectTick tick;
    for (const RecordedRead& recorded : reads) {
        Read read{recorded.nv, recorded.length, static_cast<LONG>(recorded.data.size()), {}};
        for (const RecordedText& text : recorded.texts)
            read.fields.push_back(FieldFor(recorded, text));
        tick.m_reads.push_back(std::move(read));
    }
    return tick;
}

std::size_t DirectTick::FieldCount() const
{
    std::size_t count = 0;
    for (const Read& read : m_reads)
        count += read.fields.size();
    return count;
}

void DirectTick::Run(INodeRead& node)
{
    for (Read& read : m_reads) {
        if (node.ReadNV(read.nv, m_buffer.data(), read.length) != 0)
            continue;
        for (Field& field : read.fields)
            FormatField(field);
    }
}

std::size_t DirectTick::RunTraced(INodeRead& node, std::int64_t now, std::span<char> lines)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    const auto t = static_cast<long long>(now);
    std::size_t used = 0;
    auto line = [&](int length) {
        if (length > 0 && used + static_cast<std::size_t>(length) < lines.size())
            used += static_cast<std::size_t>(length);
        else
            lines[used] = '\0';
    };
    for (Read& read : m_reads) {
        const LONG rc = node.ReadNV(read.nv, m_buffer.data(), read.length);
        if (rc != 0) {
            line(std::snprintf(lines.data() + used, lines.size() - used,
                               "{\"t\":%lld,\"ev\":\"read\",\"nv\":%ld,\"len\":%ld,\"rc\":%ld}\n", t,
                               static_cast<long>(read.nv), static_cast<long>(read.length), static_cast<long>(rc)));
            continue;
        }
        char hex[2 * sizeof m_buffer + 1];
        const auto copied = std::min<std::size_t>(static_cast<std::size_t>(read.copied), m_buffer.size());
        for (std::size_t i = 0; i < copied; ++i) {
            hex[2 * i] = HexDigits[m_buffer[i] >> 4];
            hex[2 * i + 1] = HexDigits[m_buffer[i] & 0x0F];
        }
        hex[2 * copied] = '\0';
        line(std::snprintf(lines.data() + used, lines.size() - used,
                           "{\"t\":%lld,\"ev\":\"read\",\"nv\":%ld,\"len\":%ld,\"rc\":0,\"data\":\"%s\"}\n", t,
                           static_cast<long>(read.nv), static_cast<long>(read.length), hex));
        for (Field& field : read.fields) {
            FormatField(field);
            line(std::snprintf(lines.data() + used, lines.size() - used,
                               "{\"t\":%lld,\"ev\":\"text\",\"id\":%d,\"text\":\"%s\"}\n", t, field.controlId,
                               field.text.c_str()));
        }
    }
    return used;
}

void DirectTick::FormatField(Field& field) const
{
    if (field.format == Format::Literal) {
        field.text = field.literal;
        return;
    }
    char formatted[64];
    const int length = Formatted(field.format, m_buffer.data() + field.firstByte, formatted, sizeof formatted);
    field.text.assign(formatted, static_cast<std::size_t>(length));
}

DirectTick::Field DirectTick::FieldFor(const RecordedRead& read, const RecordedText& recorded)
{
    const std::string& text = recorded.text;
    std::array<BYTE, 33> bytes{};
    std::copy(read.data.begin(), read.data.begin() + std::min<std::size_t>(read.data.size(), 32), bytes.begin());
    char formatted[64];
    const int lastFirstByte = std::max<int>(static_cast<int>(read.data.size()) - 1, 0);
    for (int firstByte = 0; firstByte <= lastFirstByte; ++firstByte)
        for (Format format : NumberFormats) {
            const int length = Formatted(format, bytes.data() + firstByte, formatted, sizeof formatted);
            if (text == std::string_view(formatted, static_cast<std::size_t>(length)))
                return Field{recorded.field, format, firstByte, {}, text};
        }
    return Field{recorded.field, Format::Literal, 0, text, text};
}

int DirectTick::Formatted(Format format, const BYTE* bytes, char* out, std::size_t size)
{
    int length = 0;
    switch (format) {
    case Format::TimeSec: length = std::snprintf(out, size, "%.0f", TimeSecFromBytes(bytes[0], bytes[1])); break;
    case Format::Heartbeat: length = std::snprintf(out, size, "%.1f", TimeSecFromBytes(bytes[0], bytes[1]) / 100.0); break;
    case Format::Uint16: length = std::snprintf(out, size, "%.0f", static_cast<double>(Uint16FromBytes(bytes[0], bytes[1]))); break;
    case Format::Percent: length = std::snprintf(out, size, "%.0f", PercentFromByte(bytes[0])); break;
    case Format::SignedByte: length = std::snprintf(out, size, "%.0f", static_cast<double>(SignedByteValue(bytes[0]))); break;
    case Format::Literal: break;
    }
    return std::clamp(length, 0, static_cast<int>(size) - 1);
}
