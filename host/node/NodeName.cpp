#include "host/node/NodeName.h"

#include "host/base/TerminalText.h"
#include "host/base/UserText.h"

std::string NodeNameProblem(std::string_view name)
{
    if (name.empty())
        return "a node needs a name.";
    // The name is quoted escaped: the message may be shown where nothing escapes it (a dialog).
    const std::string quoted = Quoted(TerminalEscaped(name));
    if (name.size() > kMaxNodeNameBytes)
        return "the name " + quoted + " is longer than " + std::to_string(kMaxNodeNameBytes) + " bytes.";
    if (!ShownFaithfully(name))
        return "the name " + quoted +
            " holds what a terminal cannot show as it is (control characters, bidirectional-text controls or "
            "bytes that are no UTF-8): give a name of printable characters.";
    return {};
}
