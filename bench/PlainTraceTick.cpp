#include "bench/PlainTraceTick.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr char HexDigits[] = "0123456789ABCDEF";
} // namespace

PlainTraceTick PlainTraceTick::FromRecording(const std::vector<RecordedRead>& reads)
{
    const DirectTick direct = DirectTick::FromRecording(reads);
    PlainTraceTick tick;
    for (std::size_t r = 0; r < reads.size(); ++r) {
        const DirectTick::Read& formats = direct.Reads()[r];
        Read read{formats.nv, formats.length, static_cast<LONG>(reads[r].data.size()), {}};
        for (std::size_t f = 0; f < formats.fields.size(); ++f) {
            const DirectTick::Field& field = formats.fields[f];
            read.fields.push_back(
                Field{reads[r].texts[f].field, field.format, field.firstByte, field.literal, field.text});
        }
        tick.m_reads.push_back(std::move(read));
    }
    return tick;
}

std::size_t PlainTraceTick::Run(INodeRead& node, std::int64_t now, std::span<char> lines)
{
    const auto t = static_cast<long long>(now);
    std::size_t used = 0;
    // Keeps a line that fit; drops one that did not.
    auto keep = [&](int length) {
        if (length > 0 && used + static_cast<std::size_t>(length) < lines.size())
            used += static_cast<std::size_t>(length);
        else
            lines[used] = '\0';
    };
    for (Read& read : m_reads) {
        const LONG rc = node.ReadNV(read.nv, m_buffer.data(), read.length);
        if (rc != 0) {
            keep(std::snprintf(lines.data() + used, lines.size() - used,
                               "{\"t\":%lld,\"ev\":\"read\",\"nv\":%ld,\"len\":%ld,\"rc\":%ld}\n", t,
                               static_cast<long>(read.nv), static_cast<long>(read.length), static_cast<long>(rc)));
            continue;
        }
        char hex[2 * sizeof m_buffer + 1];
        const auto copied =
            std::min<std::size_t>(static_cast<std::size_t>(std::max<LONG>(read.copied, 0)), m_buffer.size());
        for (std::size_t i = 0; i < copied; ++i) {
            hex[2 * i] = HexDigits[m_buffer[i] >> 4];
            hex[2 * i + 1] = HexDigits[m_buffer[i] & 0x0F];
        }
        hex[2 * copied] = '\0';
        keep(std::snprintf(lines.data() + used, lines.size() - used,
                           "{\"t\":%lld,\"ev\":\"read\",\"nv\":%ld,\"len\":%ld,\"rc\":0,\"data\":\"%s\"}\n", t,
                           static_cast<long>(read.nv), static_cast<long>(read.length), hex));
        for (Field& field : read.fields) {
            FormatField(field);
            keep(std::snprintf(lines.data() + used, lines.size() - used,
                               "{\"t\":%lld,\"ev\":\"text\",\"id\":%d,\"text\":\"%s\"}\n", t, field.controlId,
                               field.text.c_str()));
        }
    }
    return used;
}

void PlainTraceTick::FormatField(Field& field) const
{
    if (field.format == DirectTick::Format::Literal) {
        field.text = field.literal;
        return;
    }
    char formatted[64];
    const int length =
        DirectTick::Formatted(field.format, m_buffer.data() + field.firstByte, formatted, sizeof formatted);
    field.text.assign(formatted, static_cast<std::size_t>(length));
}
