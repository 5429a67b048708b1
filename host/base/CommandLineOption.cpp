#include "host/base/CommandLineOption.h"

std::string OptionLines(const std::vector<CommandLineOption>& options, std::size_t column)
{
    const std::string indent(column, ' ');
    std::string text;
    for (const CommandLineOption& option : options) {
        std::string term = "  " + option.name;
        if (option.TakesValue())
            term += " " + option.placeholder;
        text += term.size() + 2 <= column ? term + std::string(column - term.size(), ' ') : term + "\n" + indent;
        for (const char c : option.meaning)
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += "\n";
    }
    return text;
}
