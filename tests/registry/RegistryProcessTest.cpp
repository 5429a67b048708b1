// Several processes on one registry file: they wait for each other, and one that dies in the
// middle of a change leaves nothing of it behind.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryTransaction.h"
#include "tests/registry/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWritesPerWriter = 40;

// Runs work in a child process with a registry of its own on path; returns the child's id.
// The child exits with 0 when work returns true.
template <class Work>
pid_t InChild(const std::string& path, Work work)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool ok = OpenCurrentRegistry(path) && work();
        _exit(ok ? 0 : 1);
    }
    return child;
}

int ExitStatusOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

off_t FileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::string ValuePath(int writer, int index)
{
    return "Shared\\Writer" + std::to_string(writer) + "\\Key" + std::to_string(index);
}

bool WriteMany(int writer)
{
    for (int i = 0; i < kWritesPerWriter; ++i) {
        const std::string path = ValuePath(writer, i);
        const std::string text = std::to_string(writer * 1000 + i);
        if (RegSetValue(HKEY_CLASSES_ROOT, path.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size())) !=
            ERROR_SUCCESS)
            return false;
    }
    return true;
}

TEST(RegistryProcesses, TwoWritersAtOnceBothSucceed)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    CloseCurrentRegistry();

    const pid_t first = InChild(path, [] { return WriteMany(1); });
    const pid_t second = InChild(path, [] { return WriteMany(2); });

    EXPECT_EQ(ExitStatusOf(first), 0);
    EXPECT_EQ(ExitStatusOf(second), 0);
    {
        const auto opened = OpenCurrentRegistry(path);
        ASSERT_TRUE(opened) << opened.Error();
    }
    for (int writer : {1, 2})
        for (int i = 0; i < kWritesPerWriter; ++i)
            ASSERT_EQ(ReadDefaultValue(ValuePath(writer, i)), std::to_string(writer * 1000 + i)) << writer << " " << i;
    CloseCurrentRegistry();
}

TEST(RegistryProcesses, WriterKilledInsideATransactionLeavesNoneOfItsKeys)
{
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    {
        const auto opened = OpenCurrentRegistry(path);
        ASSERT_TRUE(opened) << opened.Error();
    }
    ASSERT_EQ(WriteDefaultValue("CLSID\\{Before}", "kept"), ERROR_SUCCESS);
    CloseCurrentRegistry();

    // Enough data that the change no longer fits in memory and reaches the file before the
    // end; the child checks that it did before it dies.
    const off_t sizeBefore = FileSize(path);
    const pid_t child = InChild(path, [&] {
        RegistryTransaction transaction;
        const std::string text(1000, 'x');
        for (int i = 0; i < 4000; ++i)
            if (WriteDefaultValue("CLSID\\{Killed}\\Key" + std::to_string(i), text) != ERROR_SUCCESS)
                return false;
        if (FileSize(path) <= sizeBefore)
            return false;
        raise(SIGKILL);
        return false;
    });

    ASSERT_EQ(ExitStatusOf(child), 128 + SIGKILL);
    {
        const auto opened = OpenCurrentRegistry(path);
        ASSERT_TRUE(opened) << opened.Error();
    }
    EXPECT_EQ(ReadSubKeyNames("CLSID"), std::vector<std::string>{"{Before}"});
    EXPECT_EQ(ReadDefaultValue("CLSID\\{Before}"), "kept");
    EXPECT_EQ(WriteDefaultValue("CLSID\\{After}", "written"), ERROR_SUCCESS);
    CloseCurrentRegistry();
}

} // namespace
