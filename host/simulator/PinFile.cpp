#include "host/simulator/PinFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace lon {
namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The index of the node a line names, or -1.
int IndexNamed(const std::string& line, const std::vector<NeuronId>& nodes)
{
    int number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    if (error == std::errc() && end == line.data() + line.size())
        return number >= 1 && number <= static_cast<int>(nodes.size()) ? number - 1 : -1;
    const auto id = NeuronId::Parse(line);
    if (!id)
        return -1;
    const auto found = std::find(nodes.begin(), nodes.end(), *id);
    return found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin());
}

} // namespace

std::vector<int> PinFile::TakePresses(const std::vector<NeuronId>& nodes, std::vector<std::string>& problems) const
{
    const std::string taken = m_path + ".taken";
    if (std::rename(m_path.c_str(), taken.c_str()) != 0)
        return {};
    std::vector<int> presses;
    std::ifstream file(taken);
    for (std::string line; std::getline(file, line);) {
        const std::string named = Trimmed(line);
        if (named.empty())
            continue;
        const int index = IndexNamed(named, nodes);
        if (index < 0)
            problems.push_back("the pin file " + m_path + " names no node here: '" + named +
                               "' (give a node number 1 to " + std::to_string(nodes.size()) +
                               " or a Neuron ID zr3-node listed)");
        else
            presses.push_back(index);
    }
    file.close();
    std::remove(taken.c_str());
    return presses;
}

} // namespace lon
