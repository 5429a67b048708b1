#pragma once
// What one press of "Write" or "Read" has to tell the user: the entries refused and the node
// calls that failed, a line each in the order they happened. A press shows them in one message
// box, and at most one.
#include <optional>
#include <string>
#include <vector>

class PressReport {
public:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    // The lines gathered so far, one text; none when there are none or when the press has
    // already given its text.
    std::optional<std::string> TakeText();

private:
    std::vector<std::string> m_lines;
    bool m_given = false;
};
