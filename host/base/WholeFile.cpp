/*
 * Reads a file into one string in two ways: through a stream, which tells only that opening
 * failed, or through a descriptor, which turns errno into a message and an error kind.
 */
#include "host/base/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> WholeFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    // An empty file inserts nothing and sets the failbit of text, but str() still gives the empty
    // string.
    text << file.rdbuf();
    return text.str();
}

namespace {
Unexpected CannotRead(const std::string& path, const std::string& what, int error)
{
    return Unexpected{"cannot read the " + what + " '" + path + "': " + std::strerror(error) + ".",
                      error == ENOENT ? ErrorKind::NotFound : ErrorKind::Failed};
}

Expected<std::string> ReadOpenFile(int fd, const std::string& path, const std::string& what)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return CannotRead(path, what, errno);
    // Opening a folder read-only succeeds and only the read would fail, so it is caught here with
    // a clearer message.
    if (S_ISDIR(info.st_mode))
        return Unexpected{"'" + path + "' is a folder; name the " + what + " file itself."};
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0)
            return text;
        // A signal came before any byte was read, so the read is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return CannotRead(path, what, errno);
        text.append(buffer, static_cast<std::size_t>(count));
    }
}
} // namespace

Expected<std::string> ReadWholeFile(const std::string& path, const std::string& what)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return CannotRead(path, what, errno);
    auto text = ReadOpenFile(fd, path, what);
    // Runs after success and failure alike; an error message was already built from errno, which
    // close may change.
    close(fd);
    return text;
}
