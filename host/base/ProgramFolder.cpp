#include "host/base/ProgramFolder.h"

std::optional<std::filesystem::path> ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return self.parent_path();
}
