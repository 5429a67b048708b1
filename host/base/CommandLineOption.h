#pragma once
// One option of a command line as a program declares it, once: the parser reads it from there
// into the member its target names, and the usage texts list it from there.
#include "host/base/OptionTarget.h"

#include <cstddef>
#include <string>
#include <vector>

struct CommandLineOption {
    std::string name;         // "--node"
    std::string placeholder;  // what its value is, "NODE"; empty for a switch, which takes none
    std::string meaning;      // for the usage text; each '\n' starts a line beneath the first
    OptionTarget target = {}; // where its value goes; none for one a program answers before parsing
    bool repeats = false;     // a list: each use adds a value ("--node a --node b"); else once only

    bool TakesValue() const { return !placeholder.empty(); }
};

// The options as a usage text lists them, one "  --node NODE        a commissioned node" each,
// the meaning starting at column (on the next line when the option does not leave it room).
std::string OptionLines(const std::vector<CommandLineOption>& options, std::size_t column);

// A synopsis: usage, with each "--name" in it completed by the option's value name ("--node"
// gives "--node NODE", and "--node NODE..." for a list), then, when othersToo, each option usage
// does not name as " [--name VALUE]" in the order declared. A name in usage that no option has
// is a fault of the declaration.
std::string SynopsisOf(const std::string& usage, const std::vector<CommandLineOption>& options, bool othersToo);
