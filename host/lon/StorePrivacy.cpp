/*
 * Looks at the folder first, then at the store and its side files, and returns the first objection
 * as a message for the user. The files are judged by type, owner and mode, the folder by owner and
 * mode, with the effective user as the one who must own them. Nothing is opened.
 */
#include "host/lon/StorePrivacy.h"

#include "host/base/UserText.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ModeText(mode_t mode)
{
    std::string text = "0";
    // Takes three bits at a time from the top: 0640 gives 6, 4, 0 and so "0640".
    for (int shift = 6; shift >= 0; shift -= 3)
        text += static_cast<char>('0' + ((mode >> shift) & 7));
    return text;
}

// Why the file others could read or change; empty when it is this user's alone or missing.
std::string FileOpenToOthers(const std::string& file)
{
    struct stat status {};
    // A missing file passes, since a store may not be made yet and side files come and go. A link
    // is judged itself and refused below.
    if (lstat(file.c_str(), &status) != 0)
        return {};
    if (!S_ISREG(status.st_mode))
        return file + " is not a plain file: put the store where only you keep files.";
    if (status.st_uid != geteuid())
        return file + " belongs to another user: keep the store in a file of your own.";
    if ((status.st_mode & 077) != 0)
        return file + " can be read or changed by other users (mode " + ModeText(status.st_mode & 0777) +
            "): make it yours alone (chmod 600 " + Quoted(file) +
            "); a key kept there before may have been read, so set a new one.";
    return {};
}

std::string FolderOpenToOthers(const std::string& folder)
{
    struct stat status {};
    // Follows links, unlike the file check, so a linked folder is judged by its target.
    if (stat(folder.c_str(), &status) != 0)
        return {};
    if (status.st_uid != geteuid() && status.st_uid != 0)
        return "the folder " + folder + " belongs to another user: keep the store in a folder of your own.";
    // Only write access counts: 0755 passes, while 0775 leaves 020 and is refused.
    if ((status.st_mode & 022) != 0)
        return "other users can put files into the folder " + folder + " (mode " + ModeText(status.st_mode & 0777) +
            "), beside the store and its side files: keep the store in a folder " + "only you can write (chmod go-w " +
            Quoted(folder) + ").";
    return {};
}

} // namespace

std::string StoreOpenToOthers(const std::string& path)
{
    // A bare file name has no parent path, so the working directory is checked for it.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (std::string why = FolderOpenToOthers(parent.empty() ? "." : parent.string()); !why.empty())
        return why;
    for (const char* side : {"", "-wal", "-journal"})
        if (std::string why = FileOpenToOthers(path + side); !why.empty())
            return why;
    return {};
}
