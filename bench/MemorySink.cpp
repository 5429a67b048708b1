#include "bench/MemorySink.h"

MemorySink::MemorySink() { setp(m_block.data(), m_block.data() + m_block.size()); }

std::string_view MemorySink::Written() const
{
    return std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase()));
}

MemorySink::int_type MemorySink::overflow(int_type c)
{
    setp(m_block.data(), m_block.data() + m_block.size());
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    return sputc(traits_type::to_char_type(c));
}
