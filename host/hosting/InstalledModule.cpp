#include "host/hosting/InstalledModule.h"

#include "host/base/ProgramFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> InstalledModuleCandidates()
{
    const auto folder = ProgramFolder();
    if (!folder)
        return {};
    return {(*folder / ZR3_MODULE_FROM_BIN).lexically_normal().string(), (*folder / ZR3_MODULE_NAME).string()};
}

std::string InstalledModulePath()
{
    for (const std::string& candidate : InstalledModuleCandidates()) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}
