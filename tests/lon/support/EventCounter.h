#pragma once
// Counts the events a client or node reports, by kind name ("timeout", "back-off", ...).
#include "host/lon/LonObserver.h"

#include <map>
#include <string>

class EventCounter final : public lon::LonObserver {
public:
    void OnLonEvent(const lon::LonEvent& event) override { ++counts[lon::KindName(event.kind)]; }
    std::map<std::string, int> counts;
};
