#pragma once
// What a command checks once all its words are read, on the options struct it parses into:
// options that go only together, or one without the other. It may also settle what follows
// from them (a default that depends on another option).
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

class CommandCheck {
public:
    CommandCheck() = default;

    // problem returns what is wrong with the options, or "" when nothing is.
    template <class Options>
    CommandCheck(std::string (*problem)(Options& options))
        : m_options(typeid(Options)),
          m_problem([problem](void* options) { return problem(*static_cast<Options*>(options)); })
    {
    }

    // "" when the options are fine or the command checks nothing. Options of another type are
    // a fault of the declaration.
    template <class Options>
    std::string ProblemOf(Options& options) const
    {
        if (!m_problem)
            return {};
        if (m_options != typeid(Options))
            throw std::logic_error("a command's check is declared for another command's options");
        return m_problem(&options);
    }

private:
    std::type_index m_options = typeid(void);
    std::function<std::string(void*)> m_problem;
};
