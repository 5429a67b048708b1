/*
 * Finds Xvfb on PATH, starts it as a child and learns through a pipe which display it took. The
 * constructor does all of this and blocks until the server reports, closes the pipe or stays
 * silent too long, so afterwards either the display or the problem text is set, not both. The
 * server's log lies in the caller's folder, and its tail explains an early exit.
 */
#include "tests/xwindow/XvfbServer.h"

#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sstream>

namespace {
constexpr int kStartMs = 10000;
constexpr int kDisplayFd = 3;

// The program's path on PATH; "" when it is not there.
std::string OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to /usr/bin alone.
    std::istringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> ThisEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

// The last lines of the server's log, on one line.
std::string LogTail(const std::string& log)
{
    std::string text = FileBytes(log);
    // Keeps the final 300 bytes, so the cut may fall inside a line.
    if (text.size() > 300)
        text = text.substr(text.size() - 300);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}
} // namespace

XvfbServer::XvfbServer(const std::string& folder, int width, int height)
{
    const std::string program = OnPath("Xvfb");
    if (program.empty()) {
        m_problem = "Xvfb is not installed (scripts/setup.sh installs it)";
        return;
    }
    m_display = StartedDisplay(program, folder, width, height);
}

// Xvfb names the display it took on its display file descriptor once it is ready.
std::string XvfbServer::StartedDisplay(const std::string& program, const std::string& folder, int width, int height)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        m_problem = "cannot make a pipe for Xvfb's display number";
        return {};
    }
    const std::string log = folder + "/xvfb.log";
    const int writeEnd = ends[1];
    m_server = std::make_unique<ChildProgram>(
        program,
        std::vector<std::string>{"-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
        ThisEnvironment(), log, log, [writeEnd] { return dup2(writeEnd, kDisplayFd) == kDisplayFd ? 0 : 127; });
    // With the parent's write end closed, a server that exits early gives end of file on the read;
    // otherwise the loop would sit out the whole timeout.
    close(ends[1]);
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    // The number may arrive in pieces, so only the newline marks it complete: "9" followed by
    // "9\n" ends as display ":99".
    while (number.find('\n') == std::string::npos && poll(&ready, 1, kStartMs) == 1) {
        char buffer[32];
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    if (number.find('\n') == std::string::npos) {
        // A zero wait merely asks whether the server has already exited, which picks the message.
        // This must come before the reset below, which drops the child.
        const auto ended = m_server->WaitFor(std::chrono::milliseconds(0));
        m_problem = ended ? "Xvfb could not start: " + LogTail(log)
                          : "Xvfb did not come up within " + std::to_string(kStartMs / 1000) + " s";
        m_server.reset();
        return {};
    }
    return ":" + number.substr(0, number.find('\n'));
}
