#pragma once
// Where the network code takes its time from: the steady clock in the host and the simulator,
// a clock the test moves by hand in tests.
#include <chrono>

namespace lon {

using Milliseconds = std::chrono::milliseconds;

class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary start; never goes back.
    virtual Milliseconds Now() const = 0;
};

} // namespace lon
