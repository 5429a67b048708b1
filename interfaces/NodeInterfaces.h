#pragma once
// The host's node interfaces, implemented by the host on the control's client site.
// Slots 3 to 6 exist in the host's interfaces but are never called by the plug-in.
#include "interfaces/NodeCallResult.h"
#include "platform/com/Unknown.h"

struct INodeRead : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    // Copies the NV's value bytes, most significant first, into buffer; 0 on success.
    virtual LONG ReadNV(LONG nvIndex, BYTE* buffer, LONG bufferLength) = 0;
    virtual LONG Reserved8() = 0;
    // Copies the node's name (8-bit characters) into buffer; 0 on success.
    virtual LONG ReadNodeName(BYTE* buffer, LONG bufferLength) = 0;

protected:
    ~INodeRead() = default;
};

struct INodeWrite : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual LONG Reserved7() = 0;
    // Sends the first count bytes of buffer as the NV's new value; 0 on success.
    virtual LONG WriteNV(LONG nvIndex, const BYTE* buffer, LONG count) = 0;

protected:
    ~INodeWrite() = default;
};

// Fixed identifiers of the host's two interfaces.
inline constexpr IID IID_INodeRead{0x5A3E1C40, 0x7B21, 0x4D6E, {0x9A, 0x10, 0x3C, 0x55, 0x21, 0x7E, 0x40, 0x01}};
inline constexpr IID IID_INodeWrite{0x5A3E1C41, 0x7B21, 0x4D6E, {0x9A, 0x10, 0x3C, 0x55, 0x21, 0x7E, 0x40, 0x02}};
