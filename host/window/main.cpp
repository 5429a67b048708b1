// zr3-host-window: the windowed host. 'zr3-host open' starts it with its own command line, so
// that zr3-host's other commands load no window system.
#include "host/base/EscapingStreamBuffer.h"
#include "host/base/StandardOutput.h"
#include "host/options/HostHelp.h"
#include "host/options/HostOptions.h"
#include "host/window/WindowCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    EscapeStandardStreams();
    const auto options = ParseHostOptions(argc, argv);
    if (!options) {
        std::cerr << "zr3-host: " << options.Error() << "\n" << UsageHint(CommandNamed(argc, argv));
        return 2;
    }
    if (options->command != "open") {
        std::cerr << "zr3-host-window: runs only 'open'; run 'zr3-host " << options->command << "' instead.\n";
        return 2;
    }
    return FinishStandardOutput(OpenWindow(*options));
}
