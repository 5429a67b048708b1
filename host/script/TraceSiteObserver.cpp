#include "host/script/TraceSiteObserver.h"

TraceSiteObserver::TraceSiteObserver(TraceWriter& trace) : m_trace(trace) {}

void TraceSiteObserver::OnQuery(SiteInterface iface, bool ok) { m_trace.Query(SiteInterfaceName(iface), ok); }

void TraceSiteObserver::OnRelease(SiteInterface iface)
{
    if (IsNodeInterface(iface))
        m_trace.Release(SiteInterfaceName(iface));
}

void TraceSiteObserver::OnReadName(LONG length, LONG rc, const std::vector<BYTE>& data)
{
    m_trace.Name(length, rc, data);
}

void TraceSiteObserver::OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data)
{
    m_trace.Read(nv, length, rc, data);
}

void TraceSiteObserver::OnWriteNV(LONG nv, const std::vector<BYTE>& data, LONG rc) { m_trace.Write(nv, data, rc); }
