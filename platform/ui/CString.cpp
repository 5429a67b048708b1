#include "platform/ui/CString.h"

#include "platform/module/ModuleState.h"

#include <cstdarg>
#include <cstdio>

void CString::Format(const char* format, ...)
{
    char small[64];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        m_text.clear();
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        m_text.assign(small, static_cast<std::size_t>(length));
    } else {
        m_text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(m_text.data(), m_text.size() + 1, format, copy);
    }
    va_end(copy);
}

BOOL CString::LoadString(UINT id)
{
    const char* text = AfxFindString(static_cast<int>(id));
    if (text == nullptr)
        return FALSE;
    m_text = text;
    return TRUE;
}
