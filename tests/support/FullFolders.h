#pragma once
// Folders that a child process sees as a small filesystem with no space left, for a program
// that must cope with a full disk: each folder is mounted over with a tmpfs of its own, its
// files copied in first (their contents, in a file of the same name), the rest filled. The
// mounts live in a mount namespace of the child's (and a user namespace when the child is not
// root), so that nothing outside it sees them and they go when it ends. Between fork and exec
// nothing may allocate: every path and text is made before the fork.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

class FullFolders {
public:
    FullFolders() = default;
    explicit FullFolders(const std::vector<std::string>& folders) : m_root(::geteuid() == 0)
    {
        m_uidMap = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
        m_gidMap = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";
        for (const std::string& folder : folders) {
            Folder planned{folder, {}};
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
                if (entry.is_regular_file())
                    planned.files.push_back(entry.path().filename().string());
            m_folders.push_back(std::move(planned));
        }
    }

    bool Empty() const { return m_folders.empty(); }

    // In the child: false when this machine does not let it make its own mounts.
    bool Make() const
    {
        if (!EnterNamespaces())
            return false;
        for (const Folder& folder : m_folders)
            if (!Fill(folder))
                return false;
        return true;
    }

    // In the child, after the program ran: every entry under the folders, one path a line.
    void List(int fd) const
    {
        char path[4096];
        for (const Folder& folder : m_folders) {
            if (folder.path.size() >= sizeof path)
                continue;
            std::memcpy(path, folder.path.c_str(), folder.path.size() + 1);
            ListUnder(fd, path, folder.path.size(), sizeof path, 3);
        }
    }

private:
    struct Folder {
        std::string path;
        std::vector<std::string> files;
    };

    static constexpr const char* kOptions = "size=256k,mode=0700";

    static bool WriteText(const char* path, const char* text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        const auto length = static_cast<ssize_t>(std::strlen(text));
        const bool written = fd >= 0 && ::write(fd, text, static_cast<std::size_t>(length)) == length;
        if (fd >= 0)
            ::close(fd);
        return written;
    }

    bool EnterNamespaces() const
    {
        if (m_root)
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
            WriteText("/proc/self/uid_map", m_uidMap.c_str()) && WriteText("/proc/self/gid_map", m_gidMap.c_str()) &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    static bool Copy(int from, int to)
    {
        char buffer[4096];
        for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) != 0;) {
            if (got < 0 || ::write(to, buffer, static_cast<std::size_t>(got)) != got)
                return false;
        }
        return true;
    }

    // The files are read through a handle on the folder taken before the mount hides them.
    static bool Fill(const Folder& folder)
    {
        const int before = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (before < 0 || ::mount("tmpfs", folder.path.c_str(), "tmpfs", 0, kOptions) != 0)
            return false;
        const int after = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool copied = after >= 0;
        for (const std::string& name : folder.files) {
            const int from = ::openat(before, name.c_str(), O_RDONLY | O_CLOEXEC);
            const int to = ::openat(after, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            copied = copied && from >= 0 && to >= 0 && Copy(from, to);
            ::close(from);
            ::close(to);
        }
        const int fill = ::openat(after, ".fill", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        static const char zeros[4096] = {};
        while (fill >= 0 && ::write(fill, zeros, sizeof zeros) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fill);
        ::close(after);
        ::close(before);
        return copied && full;
    }

    static void ListUnder(int out, char* path, std::size_t length, std::size_t room, int depth)
    {
        const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return;
        alignas(8) char entries[4096];
        for (long got; (got = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                const std::size_t nameLength = std::strlen(entry->d_name);
                if (entry->d_name[0] == '.' || length + 1 + nameLength + 1 >= room)
                    continue;
                path[length] = '/';
                std::memcpy(path + length + 1, entry->d_name, nameLength + 1);
                [[maybe_unused]] auto written = ::write(out, path, length + 1 + nameLength);
                written = ::write(out, "\n", 1);
                if (entry->d_type == DT_DIR && depth > 1)
                    ListUnder(out, path, length + 1 + nameLength, room, depth - 1);
                path[length] = '\0';
            }
        }
        ::close(folder);
    }

    bool m_root = false;
    std::string m_uidMap;
    std::string m_gidMap;
    std::vector<Folder> m_folders;
};
