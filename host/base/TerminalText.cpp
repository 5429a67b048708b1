/*
 * Measures, cuts and escapes UTF-8 text for a terminal line. Measuring and cutting share one test
 * for the bytes that continue a character, so they agree on where characters begin. Both ways of
 * escaping run the bytes through a TerminalEscaper and differ only in the form asked of it.
 */
#include "host/base/TerminalText.h"

#include "host/base/TerminalEscaper.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// UTF-8 continuation bytes have the bits 10xxxxxx: in "é" (C3 A9), C3 masks to C0 and A9 to 80, so
// only A9 continues.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string Escaped(std::string_view text, TerminalEscaper::Form form)
{
    TerminalEscaper escaper(form);
    std::string out;
    out.reserve(text.size());
    for (char byte : text)
        escaper.Put(byte, out);
    escaper.Finish(out);
    return out;
}
} // namespace

int TerminalColumns(int fd)
{
    winsize size{};
    if (::isatty(fd) == 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    // A terminal that does not tell its size (a serial line) gets the classic width.
    return size.ws_col == 0 ? 80 : size.ws_col;
}

std::size_t DisplayWidth(std::string_view text)
{
    std::size_t width = 0;
    for (char byte : text)
        width += ContinuesCharacter(byte) ? 0 : 1;
    return width;
}

std::string FittedTo(std::string_view text, std::size_t columns)
{
    if (columns == 0 || DisplayWidth(text) <= columns)
        return std::string(text);
    std::size_t kept = 0;
    std::size_t end = 0;
    // One column is held back for the "…": "abcdef" in 5 columns keeps 4 characters and gives
    // "abcd…".
    while (end < text.size() && kept + 1 < columns) {
        ++end;
        // Takes a character's continuation bytes along, so the cut cannot split it.
        while (end < text.size() && ContinuesCharacter(text[end]))
            ++end;
        ++kept;
    }
    return std::string(text.substr(0, end)) + "…";
}

std::string TerminalEscaped(std::string_view text) { return Escaped(text, TerminalEscaper::Form::Bytes); }

bool ShownFaithfully(std::string_view text)
{
    return text.find('\n') == std::string_view::npos && TerminalEscaped(text) == text;
}

std::string TerminalSafeJson(std::string_view json) { return Escaped(json, TerminalEscaper::Form::Json); }
