#include "host/base/CommandLineParser.h"

#include "host/base/NearestWord.h"

CommandLineParser::CommandLineParser(std::vector<std::string> words,
                                     std::vector<const std::vector<CommandLineOption>*> options,
                                     std::size_t mostArguments)
    : m_words(std::move(words)), m_options(std::move(options)), m_mostArguments(mostArguments)
{
}

CommandLineParser::Step CommandLineParser::Next()
{
    if (m_next >= m_words.size())
        return {};
    const std::string word = m_words[m_next++];
    if (word.rfind("--", 0) == 0)
        return OptionStep(word);
    Step step;
    step.kind = m_arguments < m_mostArguments ? Kind::Argument : Kind::ExtraArgument;
    step.word = word;
    step.index = m_arguments++;
    return step;
}

std::string CommandLineParser::Suggestion(const std::string& word) const
{
    std::vector<std::string> names;
    for (const auto* list : m_options)
        for (const CommandLineOption& option : *list)
            names.push_back(option.name);
    return DidYouMean(NameOf(word), names);
}

std::string CommandLineParser::NameOf(const std::string& word) { return word.substr(0, word.find('=')); }

std::string CommandLineParser::SwitchGivenValue(const std::string& name)
{
    return "'" + name + "' takes no value; give it alone, without '='";
}

std::string CommandLineParser::GivenAgain(const std::string& command, const std::string& name)
{
    return "'" + command + "' takes one " + name;
}

const CommandLineOption* CommandLineParser::Find(const std::string& name) const
{
    for (const auto* list : m_options)
        for (const CommandLineOption& option : *list)
            if (option.name == name)
                return &option;
    return nullptr;
}

CommandLineParser::Step CommandLineParser::OptionStep(const std::string& word)
{
    Step step;
    step.word = NameOf(word);
    step.option = Find(step.word);
    const bool attached = step.word.size() < word.size();
    if (!step.option) {
        step.kind = Kind::UnknownOption;
    } else if (!m_given.insert(step.option->name).second && !step.option->repeats) {
        step.kind = Kind::Repeated;
    } else if (!step.option->TakesValue()) {
        step.kind = attached ? Kind::ValueOfSwitch : Kind::Option;
    } else if (attached || m_next < m_words.size()) {
        step.kind = Kind::Option;
        step.value = attached ? word.substr(step.word.size() + 1) : m_words[m_next++];
    } else {
        step.kind = Kind::MissingValue;
    }
    return step;
}
