#pragma once
// What the client site needs of a node: reads and writes of NVs by index, and its name.
// The simulated room controller implements it; tests and fuzzers can plug in their own.
#include "platform/com/WinTypes.h"

class Node {
public:
    virtual ~Node() = default;

    // Copies at most length bytes of the NV's value into buffer, most significant byte first,
    // and sets copied to their number. 0 on success; non-zero leaves buffer and copied alone.
    virtual LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) = 0;

    // Takes the first count bytes of data as the NV's new value. 0 on success; non-zero
    // when the write is refused, and then nothing is stored.
    virtual LONG Write(LONG nv, const BYTE* data, LONG count) = 0;

    // Copies at most length bytes of the name into buffer, followed by a zero byte when there
    // is room for it; copied counts the name bytes only. 0 on success.
    virtual LONG ReadName(BYTE* buffer, LONG length, LONG& copied) = 0;
};
