#pragma once
// Writes what the network backend does to the trace, as "lon" events.
#include "host/lon/LonObserver.h"
#include "host/script/TraceWriter.h"

class TraceLonObserver final : public lon::LonObserver {
public:
    explicit TraceLonObserver(TraceWriter& trace);

    void OnLonEvent(const lon::LonEvent& event) override;

private:
    TraceWriter& m_trace;
};
