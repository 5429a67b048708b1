#include "host/writelog/SinceTime.h"

#include "host/writelog/WriteLog.h"

#include <cstdio>
#include <regex>

namespace {
int Number(const std::ssub_match& match, int otherwise) { return match.matched ? std::stoi(match.str()) : otherwise; }

std::optional<std::string> DateAndTime(const std::string& text)
{
    static const std::regex form(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?Z?$)");
    std::smatch match;
    if (!std::regex_match(text, match, form))
        return std::nullopt;
    const int month = Number(match[2], 1);
    const int day = Number(match[3], 1);
    const int hour = Number(match[4], 0);
    const int minute = Number(match[5], 0);
    const int second = Number(match[6], 0);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    char normal[64];
    std::snprintf(normal, sizeof normal, "%s-%02d-%02dT%02d:%02d:%02d.000Z", match[1].str().c_str(), month, day, hour,
                  minute, second);
    return std::string(normal);
}

std::optional<std::string> Age(const std::string& text, std::chrono::system_clock::time_point now)
{
    static const std::regex form(R"(^(\d{1,6})([smhd])$)");
    std::smatch match;
    if (!std::regex_match(text, match, form))
        return std::nullopt;
    const long count = std::stol(match[1].str());
    const char unit = match[2].str()[0];
    const long seconds = count * (unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : 86400);
    return LogTimeOf(now - std::chrono::seconds(seconds));
}
} // namespace

std::optional<std::string> SinceLogTime(const std::string& text, std::chrono::system_clock::time_point now)
{
    if (auto time = DateAndTime(text))
        return time;
    return Age(text, now);
}
