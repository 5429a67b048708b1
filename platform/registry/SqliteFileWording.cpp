#include "platform/registry/SqliteFileWording.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

std::string SqliteQuoted(const std::string& text) { return "'" + text + "'"; }

namespace {

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string SystemReason(int systemError)
{
    return systemError ? std::string(": ") + std::strerror(systemError) : std::string();
}

bool IsPermissionError(int systemError)
{
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

} // namespace

std::string SqliteFailureText(const std::string& path, const SqliteFileWording& wording, int code,
                              const std::string& message, int systemError)
{
    const std::string subject = "The " + wording.noun + " " + SqliteQuoted(path);
    const std::string folderNotWritable = subject + " cannot be changed: its folder " + SqliteQuoted(FolderOf(path)) +
        " is not writable, and a change needs a journal file beside it. Make the folder writable, or " +
        wording.otherFile + ".";
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return subject + " is locked by another process, which held it for longer than " + wording.lockWait +
            ". Try again once that process has finished.";
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_DIRECTORY || IsPermissionError(systemError))
            return folderNotWritable;
        return subject + " cannot be changed: the file is read-only (" + message + "). Check its permissions, or " +
            wording.otherFile + ".";
    case SQLITE_CANTOPEN:
        if (IsPermissionError(systemError))
            return folderNotWritable;
        return subject + " " + wording.cannotOpen + " (" + message + SystemReason(systemError) +
            "). Check the file and its folder, or " + wording.otherFile + ".";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
        return subject + " is damaged (" + message + "). Move it away and " + wording.fillAgain + ", or " +
            wording.otherFile + ".";
    case SQLITE_FULL: return subject + " cannot be changed: the disk is full. Free some space and try again.";
    default: return wording.otherFailure(subject, code, message, systemError);
    }
}

std::string RefusedFileAdvice(const SqliteFileWording& wording)
{
    return "Move it away, or " + wording.otherFile + "; the file was left unchanged.";
}
