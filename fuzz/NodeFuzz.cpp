// A node that answers every read and name read with whatever the input says, under a user
// who switches pages, lets time pass, types and clicks as the input says.
#include "bench/SheetDriver.h"
#include "fuzz/FuzzNode.h"
#include "fuzz/SheetActions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    FuzzNode node(input);
    {
        SheetDriver driver(node);
        driver.Site().SetOffer(static_cast<InterfaceOffer>(input.ConsumeIntegralInRange<int>(0, 3)));
        const std::vector<SheetDriver::Step> steps{[&](HeadlessWindowSystem& system, Window& sheet) {
            for (int action = 0; action < 64 && input.remaining_bytes() > 0; ++action) {
                switch (input.ConsumeIntegralInRange<int>(0, 3)) {
                case 0: SheetActions::SelectTab(sheet, input); break;
                case 1: system.AdvanceClock(input.ConsumeIntegralInRange<int>(0, 6000)); break;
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
