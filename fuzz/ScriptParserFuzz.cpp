// Arbitrary script texts: the parser must stop at the first bad line with a message naming
// it, and every command it returns must carry arguments within their limits.
#include "host/script/ScriptParser.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const ScriptParseResult result = ScriptParser::Parse(script);
    if (!result.Ok() && result.error.rfind("line ", 0) != 0)
        std::abort();
    for (const ScriptCommand& command : result.commands) {
        if (command.line < 1)
            std::abort();
        if (command.kind == ScriptCommandKind::NodeSet &&
            (command.nv < 0 || command.nv > ScriptParser::kMaxNv || command.bytes.empty() ||
             command.bytes.size() > ScriptParser::kMaxHexBytes))
            std::abort();
        if ((command.kind == ScriptCommandKind::NodeName || command.kind == ScriptCommandKind::NodeNameHex) &&
            command.bytes.size() > ScriptParser::kMaxNameBytes)
            std::abort();
        if (command.kind == ScriptCommandKind::Check && command.value != 0 && command.value != 1)
            std::abort();
    }
    return 0;
}
