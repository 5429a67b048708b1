#pragma once
// argv as a program gets it: the program's name first, then the arguments, then a null pointer
// (so that it also serves execv).
#include <string>
#include <utility>
#include <vector>

class Argv {
public:
    explicit Argv(const std::vector<std::string>& arguments, std::string program = "zr3-host")
        : m_words{std::move(program)}
    {
        m_words.insert(m_words.end(), arguments.begin(), arguments.end());
        for (std::string& word : m_words)
            m_pointers.push_back(word.data());
        m_pointers.push_back(nullptr);
    }
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    int Count() const { return static_cast<int>(m_words.size()); }
    char** Values() { return m_pointers.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_pointers;
};
