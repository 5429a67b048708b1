#include "SiteRecorder.h"

#include "platform/ui/Window.h"

void SiteRecorder::OnQuery(SiteInterface iface, bool ok)
{
    if (ok)
        ++m_obtained[static_cast<int>(iface)];
}

void SiteRecorder::OnRelease(SiteInterface iface) { ++m_released[static_cast<int>(iface)]; }

void SiteRecorder::OnReadNV(LONG nv, LONG, LONG rc, const std::vector<BYTE>&) { m_reads.push_back(Read{nv, rc}); }

void SiteRecorder::OnWriteNV(LONG nv, const std::vector<BYTE>&, LONG) { m_writes.push_back(nv); }

void SiteRecorder::OnText(Window& window)
{
    std::optional<Read> last;
    if (!m_reads.empty())
        last = m_reads.back();
    m_texts.push_back(Text{window.id, last});
}

void SiteRecorder::ClearEvents()
{
    m_reads.clear();
    m_writes.clear();
    m_texts.clear();
}
