/*
 * Keeps NV values as byte vectors and logs each read, write and name request. Tests fill the
 * values as hex text; reads copy them out and writes replace them, so a later read returns what
 * was last written. Calls return 0 on success and 1 for an NV set to fail.
 */
#include "tests/pages/FakeNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string HexOf(const BYTE* bytes, std::size_t count)
{
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        hex += pair;
    }
    return hex;
}

Bytes BytesOfHex(const std::string& hex)
{
    Bytes bytes;
    // Two digits make one byte; an odd digit at the end is dropped, so "01F" gives one byte, 01.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes FakeNode::Value(LONG nv) const
{
    auto it = m_values.find(nv);
    return it == m_values.end() ? Bytes{0, 0} : it->second;
}

HRESULT FakeNode::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_INodeRead)
        *object = static_cast<INodeRead*>(this);
    else if (iid == IID_INodeWrite)
        *object = static_cast<INodeWrite*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

LONG FakeNode::ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength)
{
    // Logged before the failure check, so failed reads show up too.
    m_log.push_back("read " + std::to_string(nvIndex) + " " + std::to_string(bufferLength));
    if (m_failing.contains(nvIndex))
        return 1;
    const Bytes value = Value(nvIndex);
    // Copies the shorter of value and buffer; bytes beyond the value stay as they were.
    std::memcpy(buffer, value.data(), std::min(value.size(), static_cast<std::size_t>(bufferLength)));
    return 0;
}

LONG FakeNode::WriteNV(LONG nvIndex, const BYTE* buffer, LONG count)
{
    m_log.push_back("write " + std::to_string(nvIndex) + " " + HexOf(buffer, static_cast<std::size_t>(count)));
    m_values[nvIndex] = Bytes(buffer, buffer + count);
    return 0;
}

LONG FakeNode::ReadNodeName(BYTE* buffer, LONG bufferLength)
{
    m_log.push_back("name " + std::to_string(bufferLength));
    const char name[] = "ROOM";
    std::memcpy(buffer, name, std::min(sizeof name, static_cast<std::size_t>(bufferLength)));
    return 0;
}
