#include "pages/FieldReads.h"

#include <algorithm>

void FieldReads::Remember(int controlId, LONG nv, const BYTE* value)
{
    Read& read = m_reads[controlId];
    read.nv = nv;
    std::copy_n(value, MaxFieldBytes, read.bytes.begin());
    m_failures.erase(controlId);
}

const FieldReads::FieldBytes* FieldReads::Find(int controlId, LONG nv) const
{
    const auto it = m_reads.find(controlId);
    return it != m_reads.end() && it->second.nv == nv ? &it->second.bytes : nullptr;
}

void FieldReads::RememberFailure(int controlId, LONG rc) { m_failures[controlId] = rc; }

std::optional<LONG> FieldReads::LastFailure(int controlId) const
{
    const auto it = m_failures.find(controlId);
    return it != m_failures.end() ? std::optional<LONG>(it->second) : std::nullopt;
}
