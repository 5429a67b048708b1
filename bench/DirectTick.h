#pragma once
// The least a timer tick has to do, as a yardstick for the plug-in's: the same NV reads on
// the host's read interface, each value decoded with the codecs and formatted with snprintf
// into its field's string. It is built from a recorded tick; for each text the plug-in set,
// it finds the decoding and byte offset that give that text from the bytes read.
#include "bench/TickRecorder.h"
#include "interfaces/NodeInterfaces.h"

#include <array>
#include <string>
#include <vector>

class DirectTick {
public:
    enum class Format { TimeSec, Heartbeat, Uint16, Percent, SignedByte, Literal };

    struct Field {
        Format format;
        int firstByte;
        std::string literal; // the text of a Literal field
        std::string text;    // the field's string, rewritten every tick
    };

    struct Read {
        LONG nv;
        LONG length;
        std::vector<Field> fields;
    };

    static DirectTick FromRecording(const std::vector<RecordedRead>& reads);

    void Run(INodeRead& node);

    std::size_t ReadCount() const { return m_reads.size(); }
    std::size_t FieldCount() const;
    const std::vector<Read>& Reads() const { return m_reads; }

    // Formats the value that starts at bytes into out; returns the characters written.
    static int Formatted(Format format, const BYTE* bytes, char* out, std::size_t size);

private:
    static Field FieldFor(const RecordedRead& read, const std::string& text);

    std::vector<Read> m_reads;
    std::array<BYTE, 32> m_buffer{};
};
