#pragma once
// Reads one command's words, one step at a time, against the options it declares: an option
// takes its value from the next word or after '=' (--jobs 8, --jobs=8), a switch takes none;
// any other word is an argument. An option is given once unless it is a list (repeats). What
// each step means, and what to say when it is wrong, is the caller's.
#include "host/base/CommandLineOption.h"

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <vector>

class CommandLineParser {
public:
    static constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

    enum class Kind {
        Option,        // option and value (empty for a switch)
        Argument,      // word, the index-th argument
        UnknownOption, // word (without any =VALUE) is none of the options
        MissingValue,  // option is the last word and takes a value
        ValueOfSwitch, // option is a switch given a value with '='
        Repeated,      // option was given before, and is no list
        ExtraArgument, // word is an argument past the most the command takes
        End,           // every word is read
    };

    struct Step {
        Kind kind = Kind::End;
        const CommandLineOption* option = nullptr;
        std::string word;
        std::string value;
        std::size_t index = 0;
    };

    // The options are looked up in the lists in their order, so a command's own declaration
    // of an option comes before a common one of the same name.
    CommandLineParser(std::vector<std::string> words, std::vector<const std::vector<CommandLineOption>*> options,
                      std::size_t mostArguments);

    Step Next();
    std::size_t ArgumentCount() const { return m_arguments; }
    // "; did you mean '--check'?" for an option near word, or "".
    std::string Suggestion(const std::string& word) const;

    // "--jobs=8" as the option's name and its value; a word without '=' is all name.
    static std::string NameOf(const std::string& word);
    // What is wrong with "--check=yes": "'--check' takes no value; give it alone".
    static std::string SwitchGivenValue(const std::string& name);
    // What is wrong with "nodes --timeout 64 --timeout 3000": "'nodes' takes one --timeout".
    static std::string GivenAgain(const std::string& command, const std::string& name);

private:
    const CommandLineOption* Find(const std::string& name) const;
    Step OptionStep(const std::string& word);

    std::vector<std::string> m_words;
    std::vector<const std::vector<CommandLineOption>*> m_options;
    std::size_t m_mostArguments;
    std::size_t m_next = 0;
    std::size_t m_arguments = 0;
    std::set<std::string> m_given; // the options given so far
};
