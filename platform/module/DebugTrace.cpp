/*
 * Formats a message in two passes, one to measure and one to write, then hands it to the sink or
 * to stderr.
 */
#include "platform/module/DebugTrace.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Built on first use, so tracing also works while other static objects are still being
// constructed.
TraceSink& Sink()
{
    static TraceSink sink;
    return sink;
}
} // namespace

void AfxTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, copy);
    va_end(copy);
    if (Sink())
        Sink()(text);
    else
        std::fputs(text.c_str(), stderr);
}

void SetTraceSink(TraceSink sink) { Sink() = std::move(sink); }
