#pragma once
// The one way out to the terminal: standard output and standard error write through a
// TerminalEscaper, so that no text from outside (an argument, a file's line, a name in a store,
// a node's answer) reaches the terminal as a control sequence, whichever message carries it.
// The program's own control sequences (a progress line's "\r" and clear-to-end-of-line) go
// past the escaping by WriteTerminalControl.
#include "host/base/TerminalEscaper.h"

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

class EscapingStreamBuffer : public std::streambuf {
public:
    // Writes to target, which must outlive this buffer.
    explicit EscapingStreamBuffer(std::streambuf* target) : m_target(target) {}

    // Writes sequence to the target as it is; false when the target took less.
    bool WriteControl(std::string_view sequence);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes m_out to the target and empties it; false when the target took less.
    bool SendOut();

    std::streambuf* m_target;
    std::mutex m_mutex; // the jobs' threads and a progress ticker may write at once
    TerminalEscaper m_escaper;
    std::string m_out;
};

// Puts an EscapingStreamBuffer in front of std::cout's and std::cerr's buffers until the
// program ends; a second call changes nothing.
void EscapeStandardStreams();

// Writes the program's own control sequence to out, past the escaping where out escapes.
void WriteTerminalControl(std::ostream& out, std::string_view sequence);
