// The registry store as a listing.
#include "host/options/Verbs.h"

#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"

using namespace common_options;

// The two options bind to the same members as in register, so what chose a store there selects it
// for printing here. With neither, the user's store is printed.
CommandHelp RegistryVerb()
{
    return {
        .name = "registry",
        .usage = "",
        .summary = "print a registry store as a REGEDIT4-style listing",
        .details = "Prints the user's registry store, or the system store.\n"
                   "\n",
        .options = {{"--system", "", "the system store", OptionTarget::Switch(&HostOptions::system)},
                    {"--registry", "PATH", "the user's store to print", OptionTarget::Text(&HostOptions::registry)}},
    };
}
