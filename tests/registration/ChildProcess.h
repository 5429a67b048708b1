#pragma once
// Work run in a forked child process, and the child's end.
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a child process, which exits with 0 when work returns true and 1 otherwise.
inline pid_t InChild(const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    return child;
}

// The child's exit status, or 128 plus the signal that ended it.
inline int ExitStatusOf(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
