// A node that answers every read and name read with whatever the input says, under a user
// who switches pages, lets time pass, types and clicks as the input says.
#include "fuzz/SheetActions.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/TestNode.h"

#include <cstdlib>

namespace {
// The input's answer to a node call: the result code, and for a read the bytes and how many
// it claims to have copied (the node may write as much as the caller's buffer holds; what it
// reports is its own). Writes are taken or refused. When the input runs out, reads fail.
std::optional<NodeAnswer> AnswerFrom(FuzzedDataProvider& input, const NodeCall& call)
{
    if (call.kind == NodeCallKind::Write)
        return NodeAnswer{.rc = input.ConsumeBool() ? 0 : input.ConsumeIntegral<LONG>() | 1};
    if (input.remaining_bytes() == 0)
        return NodeAnswer{.rc = 1};
    const bool fails = input.ConsumeIntegralInRange<int>(0, 3) == 0;
    if (fails)
        return NodeAnswer{.rc = input.ConsumeIntegral<LONG>() | 1};
    NodeAnswer answer;
    answer.bytes = input.ConsumeBytes<BYTE>(input.ConsumeIntegralInRange<std::size_t>(0, 40));
    if (!input.ConsumeBool())
        answer.copied = input.ConsumeIntegral<LONG>();
    return answer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TestNode node;
    node.SetHook([&](const NodeCall& call) { return AnswerFrom(input, call); });
    {
        SheetDriver driver(node);
        driver.Site().SetOffer(static_cast<InterfaceOffer>(input.ConsumeIntegralInRange<int>(0, 3)));
        const std::vector<SheetDriver::Step> steps{[&](Window& sheet) {
            for (int action = 0; action < 64 && input.remaining_bytes() > 0; ++action) {
                switch (input.ConsumeIntegralInRange<int>(0, 3)) {
                case 0: SheetActions::SelectTab(sheet, input); break;
                case 1: driver.Wait(input.ConsumeIntegralInRange<int>(0, 6000)); break;
                case 2: SheetActions::TypeIntoFields(sheet, input); break;
                case 3: SheetActions::ClickSomething(sheet, input); break;
                }
            }
        }};
        driver.Run(steps);
        if (driver.Site().References(SiteInterface::Read) != 0 || driver.Site().References(SiteInterface::Write) != 0 ||
            driver.Site().OverReleases() != 0)
            std::abort();
    }
    return 0;
}
