#include "host/base/EscapingStreamBuffer.h"

#include <iostream>

namespace {

// The escaping buffers of std::cout and std::cerr. At exit the original buffers come back
// (after what is left is written), before the streams are flushed one last time.
class EscapedStandardStreams {
public:
    EscapedStandardStreams()
        : m_outTarget(std::cout.rdbuf()), m_errTarget(std::cerr.rdbuf()), m_out(m_outTarget), m_err(m_errTarget)
    {
        std::cout.rdbuf(&m_out);
        std::cerr.rdbuf(&m_err);
    }
    ~EscapedStandardStreams()
    {
        m_out.pubsync();
        m_err.pubsync();
        std::cout.rdbuf(m_outTarget);
        std::cerr.rdbuf(m_errTarget);
    }
    EscapedStandardStreams(const EscapedStandardStreams&) = delete;
    EscapedStandardStreams& operator=(const EscapedStandardStreams&) = delete;

private:
    std::streambuf* m_outTarget;
    std::streambuf* m_errTarget;
    EscapingStreamBuffer m_out;
    EscapingStreamBuffer m_err;
};

} // namespace

bool EscapingStreamBuffer::WriteControl(std::string_view sequence)
{
    const std::lock_guard lock(m_mutex);
    m_escaper.Finish(m_out);
    m_out += sequence;
    return SendOut();
}

EscapingStreamBuffer::int_type EscapingStreamBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const std::lock_guard lock(m_mutex);
    m_escaper.Put(traits_type::to_char_type(c), m_out);
    return SendOut() ? c : traits_type::eof();
}

std::streamsize EscapingStreamBuffer::xsputn(const char* text, std::streamsize count)
{
    const std::lock_guard lock(m_mutex);
    std::string_view rest(text, static_cast<std::size_t>(count));
    while (!rest.empty()) {
        // Plain text goes to the target as it is, without a copy.
        const std::size_t plain = m_escaper.Unfinished() ? 0 : TerminalEscaper::PlainPrefix(rest);
        const auto size = static_cast<std::streamsize>(plain);
        if (plain > 0 && m_target->sputn(rest.data(), size) != size)
            return 0;
        rest.remove_prefix(plain);
        for (; !rest.empty() && (m_escaper.Unfinished() || TerminalEscaper::PlainPrefix(rest) == 0);
             rest.remove_prefix(1))
            m_escaper.Put(rest.front(), m_out);
        if (!SendOut())
            return 0;
    }
    return count;
}

int EscapingStreamBuffer::sync()
{
    const std::lock_guard lock(m_mutex);
    // A character left unfinished by a flush is no character.
    m_escaper.Finish(m_out);
    return SendOut() && m_target->pubsync() == 0 ? 0 : -1;
}

bool EscapingStreamBuffer::SendOut()
{
    const auto size = static_cast<std::streamsize>(m_out.size());
    const bool sent = size == 0 || m_target->sputn(m_out.data(), size) == size;
    m_out.clear();
    return sent;
}

void EscapeStandardStreams() { static EscapedStandardStreams escaped; }

void WriteTerminalControl(std::ostream& out, std::string_view sequence)
{
    auto* escaping = dynamic_cast<EscapingStreamBuffer*>(out.rdbuf());
    if (escaping == nullptr)
        out << sequence;
    else if (!escaping->WriteControl(sequence))
        out.setstate(std::ios::badbit);
}
