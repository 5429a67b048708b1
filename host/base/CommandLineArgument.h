#pragma once
// One argument of a command line as a command declares it: its name for messages ("a NODE"; a
// trailing '?' marks an optional one, a '*' one that takes every further word) and where its
// word goes. For a word the target does not take, its NeedsFor(word) is the whole message.
#include "host/base/OptionTarget.h"

#include <string>

struct CommandLineArgument {
    std::string name;
    OptionTarget target = {}; // none for one a program answers before parsing

    bool Optional() const { return name.find('?') != std::string::npos; }
    bool TakesTheRest() const { return name.find('*') != std::string::npos; }
    // The name without its marks: "INDEX" of "INDEX?".
    std::string Shown() const { return name.substr(0, name.find_first_of("?*")); }
};
