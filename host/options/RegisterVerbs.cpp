// Registering a plug-in module and taking its registration away.
#include "host/options/Verbs.h"

#include "host/options/CommonOptions.h"
#include "host/options/HostOptions.h"

using namespace common_options;

// MODULE is optional and lands in HostOptions::argument; when it is left out, the code that runs
// the command has to find the installed module itself. --system and --registry are stored
// separately, and no check is declared here for giving both.
CommandHelp RegisterVerb()
{
    return {
        .name = "register",
        .usage = "[MODULE]",
        .summary = "self-register a plug-in module",
        .details = "Loads MODULE and calls its DllRegisterServer, which records its classes with the module's\n"
                   "absolute path, all in one registry transaction. A module not marked self-registering\n"
                   "(OLESelfRegister) is refused. Without MODULE: the module installed with zr3-host\n"
                   "(PREFIX/lib/zr3/ZR3_6a.so beside PREFIX/bin/zr3-host, or ZR3_6a.so beside zr3-host in a\n"
                   "build tree).\n"
                   "\n",
        .options = {{"--system", "", "register for every user, in the system store (as root)",
                     OptionTarget::Switch(&HostOptions::system)},
                    {"--registry", "PATH", "the user's store to register in",
                     OptionTarget::Text(&HostOptions::registry)}},
        .arguments = {{"a MODULE?", OptionTarget::Text(&HostOptions::argument)}},
    };
}

// Binds the same options and argument as register to the same members, so both commands choose the
// store and the module alike. A registration made with --registry PATH is taken away by giving the
// same PATH here.
CommandHelp UnregisterVerb()
{
    return {
        .name = "unregister",
        .usage = "[MODULE]",
        .summary = "take a module's registration away",
        .details = "Loads MODULE and calls its DllUnregisterServer. Without MODULE: the module installed\n"
                   "with zr3-host, as for register.\n"
                   "\n",
        .options = {{"--system", "", "from the system store (as root)", OptionTarget::Switch(&HostOptions::system)},
                    {"--registry", "PATH", "the user's store", OptionTarget::Text(&HostOptions::registry)}},
        .arguments = {{"a MODULE?", OptionTarget::Text(&HostOptions::argument)}},
    };
}
