/*
 * Sets up the standard streams before any command can write to them.
 */
#include "host/base/EscapingStreamBuffer.h"
#include "host/cli/HostTool.h"

int main(int argc, char** argv)
{
    EscapeStandardStreams();
    return RunHostCommandLine(argc, argv);
}
