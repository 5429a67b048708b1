#pragma once
// Writes what the network backend does to the trace, as "lon" events.
#include "host/TraceWriter.h"
#include "host/lon/LonObserver.h"

class TraceLonObserver final : public lon::LonObserver {
public:
    explicit TraceLonObserver(TraceWriter& trace);

    void OnLonEvent(const lon::LonEvent& event) override;

private:
    TraceWriter& m_trace;
};
