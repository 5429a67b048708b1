// The ranges lon discover --ip takes, and the ones it refuses.
#include "host/options/IpRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RangeCase {
    const char* text;
    std::vector<const char*> inside;
    std::vector<const char*> outside;
};

TEST(IpRangeTest, HoldsTheAddressesItNames)
{
    const RangeCase cases[] = {
        {"10.1.2.3", {"10.1.2.3"}, {"10.1.2.2", "10.1.2.4"}},
        {"10.1.2.77/24", {"10.1.2.0", "10.1.2.255"}, {"10.1.1.255", "10.1.3.0"}},
        {"10.1.2.10-10.1.3.5", {"10.1.2.10", "10.1.2.200", "10.1.3.5"}, {"10.1.2.9", "10.1.3.6"}},
        {"0.0.0.0/0", {"0.0.0.0", "255.255.255.255"}, {}},
        {"127.0.5.9/32", {"127.0.5.9"}, {"127.0.5.8"}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = IpRange::Parse(c.text);
        ASSERT_TRUE(range);
        for (const char* ip : c.inside)
            EXPECT_TRUE(range->Contains(*lon::Ipv4::Parse(ip))) << ip;
        for (const char* ip : c.outside)
            EXPECT_FALSE(range->Contains(*lon::Ipv4::Parse(ip))) << ip;
    }
}

TEST(IpRangeTest, RefusesWhatIsNoRange)
{
    for (const char* text : {"", "10.1.2", "10.1.2.0/33", "10.1.2.0/", "10.1.2.0/x", "10.1.2.9-10.1.2.1", "10.1.2.1-",
                             "-10.1.2.1", "10.1.2.300"})
        EXPECT_FALSE(IpRange::Parse(text)) << text;
}

} // namespace
