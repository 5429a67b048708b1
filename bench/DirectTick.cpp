#include "bench/DirectTick.h"

#include "codec/Snvt.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr DirectTick::Format NumberFormats[] = {
    DirectTick::Format::TimeSec, DirectTick::Format::Heartbeat,  DirectTick::Format::Uint16,
    DirectTick::Format::Percent, DirectTick::Format::SignedByte,
};
} // namespace

DirectTick DirectTick::FromRecording(const std::vector<RecordedRead>& reads)
{
    DirectTick tick;
    for (const RecordedRead& recorded : reads) {
        Read read{recorded.nv, recorded.length, {}};
        for (const RecordedText& text : recorded.texts)
            read.fields.push_back(FieldFor(recorded, text.text));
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
    char formatted[64];
    for (Read& read : m_reads) {
        if (node.ReadNV(read.nv, m_buffer.data(), read.length) != 0)
            continue;
        for (Field& field : read.fields) {
            if (field.format == Format::Literal) {
                field.text = field.literal;
                continue;
            }
            const int length = Formatted(field.format, m_buffer.data() + field.firstByte, formatted, sizeof formatted);
            field.text.assign(formatted, static_cast<std::size_t>(length));
        }
    }
}

DirectTick::Field DirectTick::FieldFor(const RecordedRead& read, const std::string& text)
{
    std::array<BYTE, 33> bytes{};
    std::copy(read.data.begin(), read.data.begin() + std::min<std::size_t>(read.data.size(), 32), bytes.begin());
    char formatted[64];
    const int lastFirstByte = std::max<int>(static_cast<int>(read.data.size()) - 1, 0);
    for (int firstByte = 0; firstByte <= lastFirstByte; ++firstByte)
        for (Format format : NumberFormats) {
            const int length = Formatted(format, bytes.data() + firstByte, formatted, sizeof formatted);
            if (text == std::string_view(formatted, static_cast<std::size_t>(length)))
                return Field{format, firstByte, {}, text};
        }
    return Field{Format::Literal, 0, text, text};
}

int DirectTick::Formatted(Format format, const BYTE* bytes, char* out, std::size_t size)
{
    int length = 0;
    switch (format) {
    case Format::TimeSec: length = std::snprintf(out, size, "%.0f", TimeSecFromBytes(bytes[0], bytes[1])); break;
    case Format::Heartbeat:
        length = std::snprintf(out, size, "%.1f", TimeSecFromBytes(bytes[0], bytes[1]) / 100.0);
        break;
    case Format::Uint16:
        length = std::snprintf(out, size, "%.0f", static_cast<double>(Uint16FromBytes(bytes[0], bytes[1])));
        break;
    case Format::Percent: length = std::snprintf(out, size, "%.0f", PercentFromByte(bytes[0])); break;
    case Format::SignedByte:
        length = std::snprintf(out, size, "%.0f", static_cast<double>(SignedByteValue(bytes[0])));
        break;
    case Format::Literal: break;
    }
    return std::clamp(length, 0, static_cast<int>(size) - 1);
}
