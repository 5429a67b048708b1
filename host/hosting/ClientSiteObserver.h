#pragma once
// Told of every query, release and node call on the client site, for the trace and for tests.
#include "platform/com/WinTypes.h"

#include <vector>

// The interfaces a caller can ask the client site for. Unknown and Site are one pointer, so
// references taken through either count as Site; Other stands for every other identifier.
enum class SiteInterface { Unknown, Site, Read, Write, Other };

inline constexpr int kSiteInterfaceCount = 5;

// The names the trace uses: "unknown", "site", "read", "write", "other".
inline const char* SiteInterfaceName(SiteInterface iface)
{
    switch (iface) {
    case SiteInterface::Unknown: return "unknown";
    case SiteInterface::Site: return "site";
    case SiteInterface::Read: return "read";
    case SiteInterface::Write: return "write";
    case SiteInterface::Other: break;
    }
    return "other";
}

inline bool IsNodeInterface(SiteInterface iface)
{
    return iface == SiteInterface::Read || iface == SiteInterface::Write;
}

class ClientSiteObserver {
public:
    virtual ~ClientSiteObserver() = default;

    virtual void OnQuery(SiteInterface /*iface*/, bool /*ok*/) {}
    virtual void OnRelease(SiteInterface /*iface*/) {}
    // data: the name bytes returned, up to the first zero; empty when rc is not 0.
    virtual void OnReadName(LONG /*length*/, LONG /*rc*/, const std::vector<BYTE>& /*data*/) {}
    // data: the value bytes the node copied; empty when rc is not 0.
    virtual void OnReadNV(LONG /*nv*/, LONG /*length*/, LONG /*rc*/, const std::vector<BYTE>& /*data*/) {}
    // data: the bytes sent.
    virtual void OnWriteNV(LONG /*nv*/, const std::vector<BYTE>& /*data*/, LONG /*rc*/) {}
};
