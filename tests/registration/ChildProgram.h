#pragma once
// A program run in a child process, its standard output and error going into files. The child
// is ended (SIGTERM) and waited for when the object goes, unless it was waited for already.
#include "tests/registration/ChildProcess.h"
#include "tests/support/Argv.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ChildProgram {
public:
    // Starts program with arguments and environment ("NAME=value" entries). prepare runs in the
    // child just before the program; when it returns a status other than 0, the child exits with
    // that status without running it (127 when the program cannot be run). Neither
    // it nor the start allocates in the child: a child of a process with other threads must not,
    // as another thread may hold the allocator's lock.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& outFile, const std::string& errFile,
                 const std::function<int()>& prepare = {})
    {
        Argv argv(arguments, program);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        m_pid = InChild([&] {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(127);
            if (const int refused = prepare ? prepare() : 0; refused != 0)
                _exit(refused);
            execve(argv.Values()[0], argv.Values(), envp.data());
            _exit(127);
            return false;
        });
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ~ChildProgram() { Stop(); }

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Waits for the child to end: its exit status, or 128 plus the signal that ended it; -1 when
    // it was not started.
    int Wait()
    {
        if (!m_status && m_pid > 0)
            m_status = ExitStatusOf(m_pid);
        return m_status.value_or(-1);
    }
    // The same within the time; nothing while the child still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds time)
    {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (!m_status && m_pid > 0) {
            int status = 0;
            const pid_t ended = waitpid(m_pid, &status, WNOHANG);
            if (ended == m_pid)
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (ended < 0)
                m_status = -1;
            else if (std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_status;
    }
    // Sends the signal and waits for the child to end.
    void Stop(int signal = SIGTERM)
    {
        if (m_status || m_pid <= 0)
            return;
        kill(m_pid, signal);
        Wait();
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};
