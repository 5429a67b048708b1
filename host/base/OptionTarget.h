#pragma once
// Where an option's value goes: one member of the options struct of the command that declares
// the option, and how the option's word becomes that member's value. A switch sets its bool, a
// text keeps the word, a list adds each word, and a parsed value is kept only when its parser
// takes the word; otherwise Needs says what the word must be ("a node number from 1 to 127").
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

class OptionTarget {
public:
    using Needs = std::function<std::string(const std::string& word)>;

    OptionTarget() = default;

    template <class Options>
    static OptionTarget Switch(bool Options::*member)
    {
        return Into<Options>([member](Options& options, const std::string&) { return (options.*member = true); });
    }

    template <class Options>
    static OptionTarget Text(std::string Options::*member)
    {
        return Into<Options>([member](Options& options, const std::string& word) {
            options.*member = word;
            return true;
        });
    }

    template <class Options>
    static OptionTarget List(std::vector<std::string> Options::*member)
    {
        return Into<Options>([member](Options& options, const std::string& word) {
            (options.*member).push_back(word);
            return true;
        });
    }

    // parse(word) gives the member's value, or nothing when the word is none.
    template <class Options, class Member, class Parse>
    static OptionTarget Parsed(Member Options::*member, Parse parse, std::string needs)
    {
        return Into<Options>(
            [member, parse](Options& options, const std::string& word) {
                auto value = parse(word);
                if (!value)
                    return false;
                options.*member = std::move(*value);
                return true;
            },
            [needs](const std::string&) { return needs; });
    }

    // take stores the word in the options, or returns false when it is no value the option takes.
    template <class Options>
    static OptionTarget Into(std::function<bool(Options&, const std::string&)> take, Needs needs = {})
    {
        OptionTarget target;
        target.m_options = typeid(Options);
        target.m_take = [take](void* options, const std::string& word) {
            return take(*static_cast<Options*>(options), word);
        };
        target.m_needs = std::move(needs);
        return target;
    }

    // The same target, taking an empty word as a value too; other options refuse an empty text.
    OptionTarget EmptyToo() &&
    {
        m_takesEmpty = true;
        return std::move(*this);
    }

    // Stores word in the options the target was declared for; false when the word is no value
    // of the option. Options of another type are a fault of the declaration.
    template <class Options>
    bool Take(Options& options, const std::string& word) const
    {
        if (!m_take || m_options != typeid(Options))
            throw std::logic_error("an option is declared for another command's options");
        return m_take(&options, word);
    }

    // Whether the target stores into Options; none stores nowhere.
    template <class Options>
    bool BindsTo() const
    {
        return m_take && m_options == typeid(Options);
    }
    bool Binds() const { return static_cast<bool>(m_take); }

    // What the option's value must be, said after "needs": "a number of jobs from 1 to 256".
    std::string NeedsFor(const std::string& word) const { return m_needs ? m_needs(word) : std::string(); }
    bool TakesEmpty() const { return m_takesEmpty; }

private:
    std::type_index m_options = typeid(void);
    std::function<bool(void*, const std::string&)> m_take;
    Needs m_needs;
    bool m_takesEmpty = false;
};
