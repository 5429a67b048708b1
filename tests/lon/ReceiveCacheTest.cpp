// The receiver's memory of recent transactions: what it repeats, and that it forgets a sender
// once the receive timer has run out, so that a flood of senders does not keep memory for ever.
#include "host/lon/ReceiveCache.h"
#include "tests/lon/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using namespace lon;

LsUdpFrame FetchRequest(std::uint8_t id)
{
    LsUdpFrame frame;
    frame.addressFormat = AddressFormat::SubnetNode;
    frame.pduFormat = PduFormat::Spdu;
    frame.transactionId = id;
    frame.apdu = {0x73, 0x01};
    return frame;
}

Ipv4 Sender(int index)
{
    return Ipv4::FromHostOrder(Ipv4{{10, 0, 0, 0}}.HostOrder() + static_cast<std::uint32_t>(index));
}

const Bytes kAnswer{0x33, 0x01, 0x00};

TEST(ReceiveCacheTest, RepeatsWithinTheReceiveTimerAndForgetsSendersAfterIt)
{
    FakeClock clock;
    ReceiveCache cache(Milliseconds{1024});
    for (int i = 0; i < 1000; ++i)
        cache.Remember(Sender(i), FetchRequest(3), kAnswer, clock.Now());
    ASSERT_EQ(cache.Size(), 1000u);

    clock.Advance(Milliseconds{1024});
    EXPECT_EQ(cache.Repeat(Sender(7), FetchRequest(3), clock.Now()), kAnswer) << "still within the timer";
    clock.Advance(Milliseconds{1});
    EXPECT_EQ(cache.Repeat(Sender(8), FetchRequest(3), clock.Now()), std::nullopt) << "the timer has run out";

    // The next transaction from anyone sweeps away every sender whose timer has run out.
    cache.Remember(Sender(5000), FetchRequest(4), kAnswer, clock.Now());
    EXPECT_EQ(cache.Size(), 2u) << "sender 7 repeated late, and the newcomer";
    EXPECT_EQ(cache.Repeat(Sender(7), FetchRequest(3), clock.Now()), kAnswer);

    clock.Advance(Milliseconds{2049});
    cache.Remember(Sender(5001), FetchRequest(5), kAnswer, clock.Now());
    EXPECT_EQ(cache.Size(), 1u);
}

} // namespace
