/*
 * Looks for the windowed host in its possible places and replaces this process with the first one
 * that may be executed. Success does not return, so each return from Start carries a failure.
 */
#include "host/cli/WindowHostLauncher.h"

#include "host/base/ProgramFolder.h"
#include "host/base/UserText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Candidates()
{
    const auto folder = ProgramFolder();
    if (!folder)
        return {};
    // The second path is tidied by its text alone, without a look at the disk.
    return {*folder / ZR3_WINDOW_HOST_NAME, (*folder / ZR3_WINDOW_HOST_FROM_BIN).lexically_normal()};
}

} // namespace

int WindowHostLauncher::Start(char** argv)
{
    const std::vector<fs::path> candidates = Candidates();
    for (const fs::path& candidate : candidates) {
        // A candidate that is absent or not executable is passed over.
        if (access(candidate.c_str(), X_OK) != 0)
            continue;
        execv(candidate.c_str(), argv);
        // Reached only when execv failed; the remaining candidates are not tried.
        return Failure("cannot start the windowed host " + Quoted(candidate.string()) + ": " + std::strerror(errno) +
                       ". Reinstall zr3-host.");
    }
    // Names the last candidate, if the program's folder was known.
    return Failure(std::string("the windowed host (") + ZR3_WINDOW_HOST_NAME + ") is not installed " +
                   (candidates.empty() ? std::string("beside zr3-host") : "at " + Quoted(candidates.back().string())) +
                   ". Reinstall zr3-host, or use 'zr3-host run SCRIPT'.");
}
