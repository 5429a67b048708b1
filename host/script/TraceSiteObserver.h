#pragma once
// Writes what happens on the client site to the trace: every query, and the releases of the
// node interfaces (the control's own references on the site are not part of the trace).
#include "host/hosting/ClientSiteObserver.h"
#include "host/script/TraceWriter.h"

class TraceSiteObserver final : public ClientSiteObserver {
public:
    explicit TraceSiteObserver(TraceWriter& trace);

    void OnQuery(SiteInterface iface, bool ok) override;
    void OnRelease(SiteInterface iface) override;
    void OnReadName(LONG length, LONG rc, const std::vector<BYTE>& data) override;
    void OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data) override;
    void OnWriteNV(LONG nv, const std::vector<BYTE>& data, LONG rc) override;

private:
    TraceWriter& m_trace;
};
