#include "pages/FieldReads.h"

#include <algorithm>

void FieldReads::Remember(int controlId, LONG nv, const BYTE* value)
{
    Read& read = m_reads[controlId];
    read.nv = nv;
    std::copy_n(value, MaxFieldBytes, read.bytes.begin());
}

const FieldReads::FieldBytes* FieldReads::Find(int controlId, LONG nv) const
{
    const auto it = m_reads.find(controlId);
    return it != m_reads.end() && it->second.nv == nv ? &it->second.bytes : nullptr;
}
