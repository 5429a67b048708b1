#pragma once
// Parses run scripts: one command a line, "#" comments outside quotes, blank-separated
// arguments, double-quoted texts with \" and \\ escapes, hex values without blanks.
// Error messages read "line N: what is wrong".
#include "host/script/ScriptCommand.h"
#include "platform/base/Expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptParseResult {
    std::vector<ScriptCommand> commands; // every command before the first error
    std::string error;                   // empty when the whole script is good

    bool Ok() const { return error.empty(); }
};

class ScriptParser {
public:
    static constexpr LONG kMaxNv = 61;
    static constexpr std::size_t kMaxHexBytes = 31;
    static constexpr std::size_t kMaxNameBytes = 50;
    static constexpr int kMaxControlId = 65535;

    // Stops at the first bad line.
    static ScriptParseResult Parse(std::string_view script);

    // One line, without its line break. Empty for a blank or comment-only line; fails for a bad
    // line, with a message naming it.
    static Expected<std::optional<ScriptCommand>> ParseLine(std::string_view line, int lineNumber);
};
