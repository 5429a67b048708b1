#include "host/lon/TransactionSettings.h"

namespace lon {

Milliseconds TransmitTimerFromCode(int code)
{
    if (code < 0 || code > 15)
        return Milliseconds{0};
    long long ms = 16LL << (code / 2);
    if (code % 2 == 1)
        ms = ms * 3 / 2;
    return Milliseconds{ms};
}

} // namespace lon
