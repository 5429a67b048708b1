/*
 * Makes the runtime folder and then judges whatever lies at its path, so that a new folder and an
 * old one pass the same checks: a real folder, this user's, closed to others. The first check that
 * fails comes back as a message for the user. IsPrivateFolder asks the same questions but repairs
 * nothing.
 */
#include "host/lon/PrivateRuntimeFolder.h"

#include "host/base/UserFileLocation.h"

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
constexpr const char* kOwnFolder = "set XDG_RUNTIME_DIR to a folder of your own";

// "user 'bob' (uid 1001)", or "user 1001" when the system knows no name for it.
std::string UserText(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // pw_name points into buffer, so the name is copied into the result before buffer goes.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return "user '" + std::string(found->pw_name) + "' (uid " + std::to_string(uid) + ")";
    return "user " + std::to_string(uid);
}

Unexpected Unusable(const std::filesystem::path& folder, const std::string& why)
{
    return Unexpected{"the runtime folder '" + folder.string() + "' " + why + ", so zr3-host processes cannot share " +
                      "the host's address through it: " + kOwnFolder};
}
} // namespace

std::optional<std::filesystem::path> RuntimeFolderFromEnvironment()
{
    const char* runtime = VariableValue("XDG_RUNTIME_DIR");
    // Unset, empty and relative values all count as none; a relative one would change with the
    // working directory.
    if (!runtime || *runtime != '/')
        return std::nullopt;
    return std::filesystem::path(runtime);
}

Expected<std::filesystem::path> PrivateRuntimeFolder(const std::filesystem::path& runtime)
{
    const std::filesystem::path folder = runtime / "zr3-host";
    ::mkdir(folder.c_str(), S_IRWXU);
    struct stat status {};
    // lstat judges a link itself, not its target, so a link to a good folder is refused too.
    if (::lstat(folder.c_str(), &status) != 0)
        return Unusable(folder, std::string("cannot be made: ") + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return Unusable(folder, S_ISLNK(status.st_mode) ? "is a symbolic link" : "is not a folder");
    if (status.st_uid != ::geteuid())
        return Unusable(folder, "belongs to " + UserText(status.st_uid) + ", not to you");
    // Comes after the owner check, so only the user's own folder is changed. Mode 0755 leaves 055
    // here and is set to 0700; mode 0700 leaves 0 and skips chmod.
    if ((status.st_mode & kOthersBits) != 0 && ::chmod(folder.c_str(), S_IRWXU) != 0)
        return Unusable(folder, std::string("is open to others and cannot be closed: ") + std::strerror(errno));
    return folder;
}

bool IsPrivateFolder(const std::filesystem::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
        (status.st_mode & kOthersBits) == 0;
}
