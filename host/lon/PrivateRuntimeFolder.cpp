#include "host/lon/PrivateRuntimeFolder.h"

#include "host/base/UserFileLocation.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
}

std::optional<std::filesystem::path> RuntimeFolderFromEnvironment()
{
    const char* runtime = VariableValue("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/')
        return std::nullopt;
    return std::filesystem::path(runtime);
}

std::optional<std::filesystem::path> PrivateRuntimeFolder(const std::filesystem::path& runtime)
{
    const std::filesystem::path folder = runtime / "zr3-host";
    ::mkdir(folder.c_str(), S_IRWXU);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    if ((status.st_mode & kOthersBits) != 0 && ::chmod(folder.c_str(), S_IRWXU) != 0)
        return std::nullopt;
    return folder;
}

bool IsPrivateFolder(const std::filesystem::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
        (status.st_mode & kOthersBits) == 0;
}
