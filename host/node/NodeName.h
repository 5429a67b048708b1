#pragma once
// Node names: which names a node may be given, handed out to the plug-in, and compared as the
// network store compares them.
#include "platform/com/WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxNodeNameBytes = 50;

// What is wrong with name as a new node's name, "" when nothing: it is empty, longer than
// kMaxNodeNameBytes, or holds what a terminal would not show as it is (a control character, a
// bidirectional-text control, bytes that are no UTF-8), since every listing and message shows
// names. Every way of naming a node asks this.
std::string NodeNameProblem(std::string_view name);

// A node's name handed out as Node::ReadName does: at most length bytes of it into buffer,
// followed by a zero byte when there is room; copied counts the name bytes only. The caller
// has checked that length is not negative and that buffer is there when length is not 0.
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

// The name as the network store compares names: ASCII letters folded to lower case, other
// bytes as they are ("Room 1" and "ROOM 1" are one node).
inline std::string FoldedNodeName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

inline bool SameNodeName(std::string_view a, std::string_view b) { return FoldedNodeName(a) == FoldedNodeName(b); }
