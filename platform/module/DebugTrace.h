#pragma once
// Diagnostic messages for developers. They go to stderr unless a sink is set (tests set one).
#include <functional>
#include <string>

void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define TRACE AfxTrace

using TraceSink = std::function<void(const std::string&)>;
// Sets where diagnostics go; an empty sink restores stderr.
void SetTraceSink(TraceSink sink);
