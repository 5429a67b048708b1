#pragma once
// A node's name handed out as Node::ReadName does: at most length bytes of it into buffer,
// followed by a zero byte when there is room; copied counts the name bytes only. The caller
// has checked that length is not negative and that buffer is there when length is not 0.
#include "platform/com/WinTypes.h"

#include <algorithm>
#include <cstddef>

// Name: a std::string or a std::vector<BYTE>.
template <class Name>
void CopyNodeName(const Name& name, BYTE* buffer, LONG length, LONG& copied)
{
    const std::size_t room = static_cast<std::size_t>(length);
    const std::size_t count = std::min(name.size(), room);
    std::copy_n(name.begin(), count, buffer);
    if (count < room)
        buffer[count] = 0;
    copied = static_cast<LONG>(count);
}
