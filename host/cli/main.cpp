#include "host/base/EscapingStreamBuffer.h"
#include "host/cli/HostTool.h"
#include "host/cli/WindowHostLauncher.h"
#include "host/options/HostHelp.h"
#include "host/profile/ProfileCommands.h"
#include "host/options/ProfileOptions.h"

#include <iostream>

int main(int argc, char** argv)
{
    EscapeStandardStreams();
    // The profile commands have their own parser; help on them comes from the one table.
    if (argc >= 2 && IsProfileCommand(argv[1]) && !FindHelpRequest(argc, argv))
        return ProfileCommandMain(argc, argv);
    const auto options = ParseHostOptions(argc, argv);
    if (!options) {
        std::cerr << "zr3-host: " << options.Error() << "\n" << UsageHint(CommandNamed(argc, argv));
        return 2;
    }
    if (options->command == "open")
        return WindowHostLauncher::Start(argv);
    return RunHostCommand(*options);
}
