#pragma once
// The least a traced timer tick has to do, as a yardstick for the host's trace: the reads and
// formatting of a DirectTick, and the trace's JSON lines of the tick (each read, then the
// texts set from it) written plainly with snprintf into one buffer.
#include "bench/DirectTick.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PlainTraceTick {
public:
    static PlainTraceTick FromRecording(const std::vector<RecordedRead>& reads);

    // Writes the tick's lines at virtual time now into lines; returns the characters written.
    // The lines stop at the last one that fits.
    std::size_t Run(INodeRead& node, std::int64_t now, std::span<char> lines);

    std::size_t ReadCount() const { return m_reads.size(); }

private:
    struct Field {
        int controlId;
        DirectTick::Format format;
        int firstByte;
        std::string literal;
        std::string text;
    };

    struct Read {
        LONG nv;
        LONG length;
        LONG copied; // the bytes the node gives for the NV, as recorded
        std::vector<Field> fields;
    };

    void FormatField(Field& field) const;

    std::vector<Read> m_reads;
    std::array<BYTE, 32> m_buffer{};
};
