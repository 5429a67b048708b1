/*
 * Feeds fuzzer input to callers as node results; both reads share one answer routine, and all
 * calls draw from the same provider, so call order decides each answer.
 */
#include "fuzz/FuzzNode.h"

#include <algorithm>

LONG FuzzNode::Read(LONG, BYTE* buffer, LONG length, LONG& copied) { return Answer(buffer, length, copied); }

LONG FuzzNode::ReadName(BYTE* buffer, LONG length, LONG& copied) { return Answer(buffer, length, copied); }

LONG FuzzNode::Write(LONG, const BYTE*, LONG)
{
    // Setting the lowest bit keeps a refusal nonzero: a drawn 0 becomes 1.
    return m_input.ConsumeBool() ? 0 : m_input.ConsumeIntegral<LONG>() | 1;
}

LONG FuzzNode::Answer(BYTE* buffer, LONG length, LONG& copied)
{
    if (m_input.remaining_bytes() == 0)
        return 1;
    const bool fails = m_input.ConsumeIntegralInRange<int>(0, 3) == 0;
    if (fails)
        return m_input.ConsumeIntegral<LONG>() | 1;
    // The node may write as much as the caller's buffer holds; what it reports is its own.
    const auto bytes = m_input.ConsumeBytes<BYTE>(m_input.ConsumeIntegralInRange<std::size_t>(0, 40));
    // A negative length would convert to a huge size, so it counts as no room.
    const std::size_t room = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::copy_n(bytes.begin(), std::min(bytes.size(), room), buffer);
    copied = m_input.ConsumeBool() ? static_cast<LONG>(bytes.size()) : m_input.ConsumeIntegral<LONG>();
    return 0;
}
