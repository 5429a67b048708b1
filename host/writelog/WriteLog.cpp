#include "host/writelog/WriteLog.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace {
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Writes all of text with one write() where the system allows it; a short write (a full disk)
// continues, and then the line may be cut.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

WriteLog::WriteLog(std::string path) : m_path(std::move(path)) {}

WriteLog::~WriteLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string WriteLog::PathFor(const std::string& commandLinePath)
{
    if (!commandLinePath.empty())
        return commandLinePath;
    const std::string state = Variable("XDG_STATE_HOME");
    if (!state.empty() && state.front() == '/')
        return state + "/zr3-host/writes.jsonl";
    const std::string home = Variable("HOME");
    if (home.empty())
        return "";
    return home + "/.local/state/zr3-host/writes.jsonl";
}

bool WriteLog::Open(std::string& error)
{
    std::lock_guard lock(m_mutex);
    return OpenLocked(error);
}

bool WriteLog::OpenLocked(std::string& error)
{
    if (m_fd >= 0)
        return true;
    if (m_path.empty()) {
        error = "no place for the write log: give --log FILE, or set XDG_STATE_HOME or HOME";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = "cannot open the write log '" + m_path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteLog::Append(WriteLogEntry entry)
{
    if (entry.time.empty())
        entry.time = LogTimeNow();
    const std::string line = JsonLineOf(entry);
    std::lock_guard lock(m_mutex);
    std::string error;
    if (!OpenLocked(error)) {
        if (m_problem.empty())
            m_problem = error;
        return false;
    }
    if (!WriteAll(m_fd, line)) {
        if (m_problem.empty())
            m_problem = "cannot write to the write log '" + m_path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string WriteLog::Problem() const
{
    std::lock_guard lock(m_mutex);
    return m_problem;
}

std::string LogTimeNow() { return LogTimeOf(std::chrono::system_clock::now()); }

std::string LogTimeOf(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    const auto millis = sinceEpoch % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return std::string(text) + "." + std::to_string(1000 + millis).substr(1) + "Z";
}

bool ReadWriteLog(const std::string& path, std::vector<WriteLogEntry>& entries, int& skippedLines, std::string& error)
{
    skippedLines = 0;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the write log '" + path + "'";
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty())
            continue;
        if (auto entry = EntryOfJsonLine(line))
            entries.push_back(std::move(*entry));
        else
            ++skippedLines;
    }
    return true;
}
