#pragma once
// Texts that came from outside (a script line, an entry typed into a field, a command-line
// word), quoted in a message: a long one would flood the message, and raw control bytes would
// garble the terminal or the message box that shows it.
#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kShownTokenBytes = 40;

// The first maxBytes bytes of text, followed by "..." when text is longer; each byte outside
// printable ASCII is written \xHH.
std::string ShownToken(std::string_view text, std::size_t maxBytes = kShownTokenBytes);
