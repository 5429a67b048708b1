#pragma once
// Text that must fit a terminal's line: its width, and a line cut to fit.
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
