#include "bench/TickRecorder.h"

#include "platform/ui/Window.h"

void TickRecorder::OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data)
{
    m_reads.push_back(RecordedRead{nv, length, rc, data, {}});
}

void TickRecorder::OnText(Window& window)
{
    if (m_reads.empty())
        ++m_unattributedTexts;
    else
        m_reads.back().texts.push_back(RecordedText{window.id, window.text});
}
