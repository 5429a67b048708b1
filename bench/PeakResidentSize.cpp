#include "bench/PeakResidentSize.h"

#include "bench/ChildProcess.h"

std::optional<long> PeakResidentKib(const std::vector<std::string>& command)
{
    if (command.empty())
        return std::nullopt;
    const auto ended = ChildProcess::Run(command, "/dev/null", "/dev/null");
    if (!ended || ended->exitStatus != 0)
        return std::nullopt;
    return ended->peakKib;
}
