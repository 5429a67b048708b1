#include "bench/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::optional<int> ChildProcess::Start(const std::vector<std::string>& argv, const std::string& outPath,
                                       const std::string& errPath)
{
    std::vector<char*> args;
    for (const std::string& word : argv)
        args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    return pid;
}

void ChildProcess::Stop(int pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

namespace {

std::optional<int> WaitFor(int pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The peak resident size the kernel reports for a child includes what its parent held when it
// was forked, so a child of this (large) process is measured by /usr/bin/time, a small process
// of its own, which writes its child's peak to a file.
std::optional<ChildProcess::Ended> ChildProcess::Run(const std::vector<std::string>& argv, const std::string& outPath,
                                                     const std::string& errPath, Peak peak)
{
    char peakPath[] = "/tmp/zr3-bench-peak-XXXXXX";
    std::vector<std::string> command = argv;
    if (peak == Peak::Measured) {
        const int peakFile = mkstemp(peakPath);
        if (peakFile < 0)
            return std::nullopt;
        close(peakFile);
        command = {"/usr/bin/time", "-f", "%M", "-o", peakPath};
        command.insert(command.end(), argv.begin(), argv.end());
    }

    const auto start = std::chrono::steady_clock::now();
    const auto pid = Start(command, outPath, errPath);
    const auto exitStatus = pid ? WaitFor(*pid) : std::nullopt;
    const auto end = std::chrono::steady_clock::now();
    Ended ended;
    if (peak == Peak::Measured) {
        std::ifstream(peakPath) >> ended.peakKib;
        unlink(peakPath);
    }
    if (!exitStatus)
        return std::nullopt;
    ended.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    ended.exitStatus = *exitStatus;
    return ended;
}
