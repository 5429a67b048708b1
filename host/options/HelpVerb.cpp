// The usage texts.
#include "host/options/Verbs.h"

// HelpOptionProblem accepts only the options declared here, so one that PrintHelp is to answer
// must be listed here too.
CommandHelp HelpVerb()
{
    return {
        .name = "help",
        .usage = "[COMMAND]",
        .summary = "this overview, or a command's usage",
        .details = "Prints the overview, or COMMAND's usage. 'zr3-host COMMAND --help' does the same.\n"
                   "\n",
        .options = {{"--commands", "", "the command names, one a line (for shell completion)"}},
        .arguments = {{"COMMAND?"}},
        .synopsisOptions = false,
    };
}
