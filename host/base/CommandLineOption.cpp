#include "host/base/CommandLineOption.h"

#include <set>
#include <stdexcept>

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

namespace {
bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

const CommandLineOption& Named(const std::vector<CommandLineOption>& options, const std::string& name)
{
    for (const CommandLineOption& option : options)
        if (option.name == name)
            return option;
    throw std::logic_error("a synopsis names " + name + ", which its command does not declare");
}

// "--node NODE..." for --node of profile diff.
std::string Shown(const CommandLineOption& option)
{
    return option.name + (option.TakesValue() ? " " + option.placeholder : "") + (option.repeats ? "..." : "");
}
} // namespace

std::string SynopsisOf(const std::string& usage, const std::vector<CommandLineOption>& options, bool othersToo)
{
    std::string text;
    std::set<std::string> named;
    for (std::size_t i = 0; i < usage.size();) {
        const bool startsName = usage.compare(i, 2, "--") == 0 && (i == 0 || !IsNameCharacter(usage[i - 1]));
        if (!startsName) {
            text += usage[i++];
            continue;
        }
        std::size_t end = i + 2;
        while (end < usage.size() && IsNameCharacter(usage[end]))
            ++end;
        const CommandLineOption& option = Named(options, usage.substr(i, end - i));
        named.insert(option.name);
        text += Shown(option);
        i = end;
    }
    for (const CommandLineOption& option : options)
        if (othersToo && !named.count(option.name))
            text += (text.empty() ? "[" : " [") + Shown(option) + "]";
    return text;
}
