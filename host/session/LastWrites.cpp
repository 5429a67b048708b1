#include "host/session/LastWrites.h"

#include "host/writelog/WriteLog.h"

std::map<std::string, std::string> LastWritesIn(const std::string& logPath)
{
    std::map<std::string, std::string> times;
    int skipped = 0;
    const auto entries = ReadWriteLog(logPath, skipped);
    if (!entries)
        return times;
    for (const WriteLogEntry& entry : *entries)
        if (entry.event == WriteLogEntry::WriteEvent)
            times[entry.node] = entry.time;
    return times;
}
