#pragma once
// Text that must fit a terminal's line: its width, a line cut to fit, and text from outside
// made harmless to show (TerminalEscaper says which characters a terminal would act on).
#include <cstddef>
#include <string>
#include <string_view>

// The terminal's columns on fd, asked anew each call (the window may have been resized); 0 when
// fd is no terminal.
int TerminalColumns(int fd);

// Columns the UTF-8 text takes, one per character.
std::size_t DisplayWidth(std::string_view text);

// The text cut to at most columns, its last character "…" when something was cut; columns 0:
// no limit.
std::string FittedTo(std::string_view text, std::size_t columns);

// text with each character a terminal would act on (a control character, a bidirectional-text
// control, a byte that is no UTF-8) written \xHH a byte; newlines stay.
std::string TerminalEscaped(std::string_view text);
// Whether a terminal shows text faithfully on one line: nothing in it would be escaped, and it
// holds no newline.
bool ShownFaithfully(std::string_view text);
// JSON text with each such character of its strings written \uXXXX (U+FFFD for a byte that is
// no UTF-8): still the same JSON, and harmless on a terminal.
std::string TerminalSafeJson(std::string_view json);
