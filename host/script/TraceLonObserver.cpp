#include "host/script/TraceLonObserver.h"

TraceLonObserver::TraceLonObserver(TraceWriter& trace) : m_trace(trace) {}

void TraceLonObserver::OnLonEvent(const lon::LonEvent& event)
{
    m_trace.Network(lon::KindName(event.kind), event.peer.Text(), event.code, event.transactionId, event.attempt);
}
