#include "host/base/TerminalEscaper.h"

#include "host/base/Hex.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// How many bytes follow a UTF-8 lead byte; 0 for a byte that leads nothing (ASCII, a
// continuation byte, C0 and C1 that would only spell overlong forms, F5 to FF).
std::size_t FollowersOf(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return 0;
}

// The second byte's range after a lead byte: narrower after E0 and F0 (no overlong forms), ED
// (no surrogates) and F4 (nothing past U+10FFFF).
bool FitsAfter(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
    }
}

bool IsPlain(char byte) { return (byte >= 0x20 && byte < 0x7F) || byte == '\n'; }

bool IsBidiControl(char32_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2066 && code <= 0x2069);
}

} // namespace

bool TerminalEscaper::ShownAsItIs(char32_t code)
{
    if (code == '\n')
        return true;
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return false;
    return !IsBidiControl(code);
}

std::size_t TerminalEscaper::PlainPrefix(std::string_view text)
{
    std::size_t plain = 0;
    while (plain < text.size() && IsPlain(text[plain]))
        ++plain;
    return plain;
}

bool TerminalEscaper::IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80)
            continue;
        const std::size_t followers = FollowersOf(lead);
        if (followers == 0 || text.size() - i < followers)
            return false;
        for (std::size_t k = 0; k < followers; ++k, ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (k == 0 ? !FitsAfter(lead, byte) : byte < 0x80 || byte > 0xBF)
                return false;
        }
    }
    return true;
}

void TerminalEscaper::Put(char byte, std::string& out)
{
    const auto value = static_cast<unsigned char>(byte);
    if (m_missing == 0 && IsPlain(byte))
        out += byte;
    else if (m_missing == 0)
        Start(value, out);
    else
        Continue(value, out);
}

void TerminalEscaper::Finish(std::string& out)
{
    if (m_pending.empty())
        return;
    Escape(out, kReplacement);
    m_pending.clear();
    m_missing = 0;
}

void TerminalEscaper::Start(unsigned char byte, std::string& out)
{
    m_pending.assign(1, static_cast<char>(byte));
    if (byte < 0x80) {
        m_code = byte;
        Character(out);
        return;
    }
    m_missing = FollowersOf(byte);
    if (m_missing == 0) {
        Finish(out);
        return;
    }
    m_code = byte & (0x3F >> m_missing);
}

void TerminalEscaper::Continue(unsigned char byte, std::string& out)
{
    const auto lead = static_cast<unsigned char>(m_pending.front());
    const bool fits = m_pending.size() == 1 ? FitsAfter(lead, byte) : byte >= 0x80 && byte <= 0xBF;
    if (!fits) {
        // The character broke off: its bytes so far are no UTF-8, and byte starts anew.
        Finish(out);
        Start(byte, out);
        return;
    }
    m_pending += static_cast<char>(byte);
    m_code = m_code << 6 | (byte & 0x3F);
    if (--m_missing == 0)
        Character(out);
}

void TerminalEscaper::Character(std::string& out)
{
    if (ShownAsItIs(m_code))
        out += m_pending;
    else
        Escape(out, m_code);
    m_pending.clear();
    m_missing = 0;
}

// m_pending's bytes escaped; code is the character they spell (U+FFFD for bytes that are none).
void TerminalEscaper::Escape(std::string& out, char32_t code)
{
    if (m_form == Form::Json) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += "0123456789abcdef"[(code >> shift) & 0xF];
        return;
    }
    for (char byte : m_pending) {
        out += "\\x";
        AppendHexByte(out, static_cast<BYTE>(byte));
    }
}
