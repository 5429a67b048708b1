#pragma once
// The --since TIME of "zr3-host log": a UTC date, or date and time (2025-03-01,
// 2025-03-01T10:15, 2025-03-01 10:15:02, optionally ending in Z), or an age before now
// (45s, 30m, 2h, 7d).
#include <chrono>
#include <optional>
#include <string>

// The earliest log time to print, in the log's own form; nothing when text is neither form.
std::optional<std::string> SinceLogTime(const std::string& text, std::chrono::system_clock::time_point now);
