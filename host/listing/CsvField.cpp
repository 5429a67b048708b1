#include "host/listing/CsvField.h"

namespace {
bool HasBlankAtAnEnd(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}
} // namespace

std::string CsvField(const std::string& text)
{
    const bool plain = text.find_first_of(",\"") == std::string::npos && !HasBlankAtAnEnd(text) &&
        (text.empty() || text.front() != '#');
    if (plain)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}
