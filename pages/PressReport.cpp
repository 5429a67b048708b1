#include "pages/PressReport.h"

std::optional<std::string> PressReport::TakeText()
{
    if (m_given || m_lines.empty())
        return std::nullopt;
    m_given = true;
    std::string text;
    for (const std::string& line : m_lines)
        text += (text.empty() ? "" : "\n") + line;
    m_lines.clear();
    return text;
}
