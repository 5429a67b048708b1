#pragma once
// A clock that only moves when the test (or a fake transport waiting on it) moves it.
#include "host/lon/Clock.h"

class FakeClock final : public lon::Clock {
public:
    lon::Milliseconds Now() const override { return m_now; }
    void Advance(lon::Milliseconds by) { m_now += by; }
    void AdvanceTo(lon::Milliseconds when) { m_now = std::max(m_now, when); }

private:
    lon::Milliseconds m_now{1'000'000};
};
