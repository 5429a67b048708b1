/*
 * Answers the client-site and node calls out of memory, so a test can play the host and its node.
 * QueryInterface decides which node interfaces a caller gets; reads and writes then work on the
 * public name and values, which a test can also set or inspect directly. The LONG results are 0
 * for success and 1 for bad arguments.
 */
#include "FakeNodeSite.h"

#include <algorithm>
#include <cstring>

FakeNodeSite::FakeNodeSite(bool offersRead, bool offersWrite) : m_offersRead(offersRead), m_offersWrite(offersWrite) {}

HRESULT FakeNodeSite::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *object = static_cast<IOleClientSite*>(this);
    else if (iid == IID_INodeRead && m_offersRead)
        *object = static_cast<INodeRead*>(this);
    else if (iid == IID_INodeWrite && m_offersWrite)
        *object = static_cast<INodeWrite*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

LONG FakeNodeSite::ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength)
{
    if (buffer == nullptr)
        return 1;
    const auto it = values.find(nvIndex);
    const std::vector<BYTE> value = it != values.end() ? it->second : std::vector<BYTE>(2, 0);
    const auto count = std::min(value.size(), static_cast<std::size_t>(std::max<LONG>(bufferLength, 0)));
    std::memcpy(buffer, value.data(), count);
    return 0;
}

LONG FakeNodeSite::ReadNodeName(BYTE* buffer, LONG bufferLength)
{
    if (buffer == nullptr || bufferLength <= 0)
        return 1;
    const auto count = std::min(name.size(), static_cast<std::size_t>(bufferLength));
    // Zero filling first ends a short name with zeros; a name as long as the buffer gets no
    // terminator.
    std::memset(buffer, 0, static_cast<std::size_t>(bufferLength));
    std::memcpy(buffer, name.data(), count);
    return 0;
}

LONG FakeNodeSite::WriteNV(LONG nvIndex, const BYTE* buffer, LONG count)
{
    if (buffer == nullptr || count < 0)
        return 1;
    values[nvIndex].assign(buffer, buffer + count);
    return 0;
}
