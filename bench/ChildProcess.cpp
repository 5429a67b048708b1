#include "bench/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

std::optional<ChildProcess::Ended> ChildProcess::Run(const std::vector<std::string>& argv, const std::string& outPath,
                                                     const std::string& errPath)
{
    const auto start = std::chrono::steady_clock::now();
    const auto pid = Start(argv, outPath, errPath);
    if (!pid)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(*pid, &status, 0, &usage) != *pid)
        return std::nullopt;
    Ended ended;
    ended.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ended.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.peakKib = usage.ru_maxrss;
    return ended;
}
