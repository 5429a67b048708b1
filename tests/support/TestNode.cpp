#include "tests/support/TestNode.h"

#include "host/base/Hex.h"

#include <algorithm>
#include <cstring>

namespace {
std::size_t Room(LONG length) { return length > 0 ? static_cast<std::size_t>(length) : 0; }
} // namespace

void TestNode::Set(LONG nv, std::string_view hex) { Set(nv, BytesFromHex(hex).value_or(Bytes{})); }

Bytes TestNode::Value(LONG nv) const
{
    auto it = m_values.find(nv);
    return it == m_values.end() ? Bytes{0, 0} : it->second;
}

void TestNode::FailReads(LONG nv, bool failing)
{
    if (failing)
        m_failingReads.insert(nv);
    else
        m_failingReads.erase(nv);
}

void TestNode::FailWrites(LONG nv, bool failing)
{
    if (failing)
        m_failingWrites.insert(nv);
    else
        m_failingWrites.erase(nv);
}

LONG TestNode::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    const NodeCall call{NodeCallKind::Read, nv, length, {}};
    LONG rc = Answer(call, buffer, copied);
    if (rc < 0)
        rc = ReadValue(nv, buffer, length, copied);
    Record({.kind = SheetEventKind::Read, .number = nv, .length = length, .rc = rc});
    return rc;
}

LONG TestNode::Write(LONG nv, const BYTE* data, LONG count)
{
    const std::size_t size = data != nullptr && count > 0 ? static_cast<std::size_t>(count) : 0;
    const NodeCall call{NodeCallKind::Write, nv, count, std::span<const BYTE>(data, size)};
    LONG copied = 0;
    LONG rc = Answer(call, nullptr, copied);
    if (rc < 0)
        rc = WriteValue(nv, data, count);
    Record({.kind = SheetEventKind::Write, .number = nv, .rc = rc, .bytes = Bytes(call.data.begin(), call.data.end())});
    return rc;
}

LONG TestNode::ReadName(BYTE* buffer, LONG length, LONG& copied)
{
    const NodeCall call{NodeCallKind::Name, -1, length, {}};
    LONG rc = Answer(call, buffer, copied);
    if (rc < 0)
        rc = m_behind ? m_behind->ReadName(buffer, length, copied) : ReadOwnName(buffer, length, copied);
    Record({.kind = SheetEventKind::Name, .length = length, .rc = rc});
    return rc;
}

// The hook's result; -1 when it leaves the call to the values.
LONG TestNode::Answer(const NodeCall& call, BYTE* buffer, LONG& copied)
{
    if (!m_hook)
        return -1;
    const std::optional<NodeAnswer> answer = m_hook(call);
    if (!answer)
        return -1;
    if (answer->rc != 0 || call.kind == NodeCallKind::Write)
        return answer->rc;
    std::copy_n(answer->bytes.begin(), std::min(answer->bytes.size(), Room(call.length)), buffer);
    copied = answer->copied.value_or(static_cast<LONG>(answer->bytes.size()));
    return 0;
}

LONG TestNode::ReadValue(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    if (m_failingReads.contains(nv))
        return kFailure;
    if (m_behind)
        return m_behind->Read(nv, buffer, length, copied);
    const Bytes value = Value(nv);
    const std::size_t count = std::min(value.size(), Room(length));
    std::memcpy(buffer, value.data(), count);
    copied = static_cast<LONG>(count);
    return 0;
}

LONG TestNode::ReadOwnName(BYTE* buffer, LONG length, LONG& copied)
{
    const std::size_t count = std::min(m_name.size(), Room(length));
    std::memcpy(buffer, m_name.data(), count);
    if (count < Room(length))
        buffer[count] = 0;
    copied = static_cast<LONG>(count);
    return 0;
}

LONG TestNode::WriteValue(LONG nv, const BYTE* data, LONG count)
{
    if (m_failingWrites.contains(nv))
        return kFailure;
    if (m_behind)
        return m_behind->Write(nv, data, count);
    m_values[nv] = Bytes(data, data + std::max<LONG>(count, 0));
    return 0;
}

void TestNode::Record(SheetEvent event)
{
    if (m_log)
        m_log->Add(std::move(event));
}
