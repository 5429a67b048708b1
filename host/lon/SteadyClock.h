#pragma once
#include "host/lon/Clock.h"

namespace lon {

class SteadyClock final : public Clock {
public:
    Milliseconds Now() const override;
};

} // namespace lon
