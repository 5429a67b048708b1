#include "res/LuxPageIds.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/PrintedValue.h"

namespace {
namespace lux = lux_page_ids;

struct LuxCase {
    const char* bytes;
    const char* text;
};

void PrintTo(const LuxCase& c, std::ostream* out)
{
    *out << "{bytes " << PrintedValue(c.bytes) << ", text " << PrintedValue(c.text) << "}";
}

class LuxPageTest : public PageFixture, public testing::WithParamInterface<LuxCase> {};

TEST_P(LuxPageTest, ShowsBothBytesAsAnUnsignedNumber)
{
    node.Set(58, GetParam().bytes);
    node.Set(59, GetParam().bytes);
    OpenSheet([&] {
        SelectTab(LuxTab);
        EXPECT_EQ(Text(lux::Sensor1MeasuredLevel), GetParam().text);
        EXPECT_EQ(Text(lux::Sensor2MeasuredLevel), GetParam().text);
    });
}

INSTANTIATE_TEST_SUITE_P(, LuxPageTest,
                         testing::Values(LuxCase{"01F4", "500"}, LuxCase{"FFFF", "65535"}, LuxCase{"0000", "0"}));

using LuxPageSheetTest = PageFixture;

TEST_F(LuxPageSheetTest, LuxFailedReadKeepsSensor1AndStillUpdatesSensor2)
{
    node.Set(58, "0064");
    node.Set(59, "0064");
    OpenSheet([&] {
        SelectTab(LuxTab);
        node.FailReads(58);
        node.Set(58, "00C8");
        node.Set(59, "00C8");
        Wait(2000);
        EXPECT_EQ(Text(lux::Sensor1MeasuredLevel), "100");
        EXPECT_EQ(Text(lux::Sensor2MeasuredLevel), "200");
    });
}

} // namespace
