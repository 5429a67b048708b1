// Arbitrary texts in every editable field of one page, then "Write". A refused entry sends
// nothing, so the writes that reach the node are at most one per field whose text reads as a
// number, plus the one flag write of a page with check boxes.
#include "bench/SheetDriver.h"
#include "fuzz/SheetActions.h"
#include "host/SimulatedNode.h"
#include "pages/EntryReading.h"
#include "platform/ui/UserInput.h"

#include <cstdlib>

namespace {
class WriteCounter final : public ClientSiteObserver {
public:
    void OnWriteNV(LONG, const std::vector<BYTE>&, LONG) override { ++writes; }
    int writes = 0;
};

// Wider than any field's range, so that this never refuses what a field would accept.
bool ReadsAsNumber(const std::string& text)
{
    return ReadEntry(text, -128.0, 65535.0).verdict == EntryVerdict::Accepted;
}

int MostWritesAllowed(const Window& page)
{
    int allowed = 0;
    bool hasCheckBoxes = false;
    for (const auto& child : page.children) {
        if (child->kind == WindowKind::Edit && !child->IsReadOnlyEdit() && ReadsAsNumber(child->text))
            ++allowed;
        hasCheckBoxes = hasCheckBoxes || child->kind == WindowKind::CheckBox;
    }
    return allowed + (hasCheckBoxes ? 1 : 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    SimulatedNode node;
    WriteCounter counter;
    SheetDriver driver(node);
    driver.Site().SetObserver(&counter);
    int allowed = 0;
    const std::vector<SheetDriver::Step> steps{[&](HeadlessWindowSystem&, Window& sheet) {
        SheetActions::SelectTab(sheet, input);
        SheetActions::TypeIntoFields(sheet, input);
        Window* page = SheetActions::VisiblePage(sheet);
        Window* write = page ? SheetActions::Button(*page, "Write") : nullptr;
        if (write == nullptr)
            return;
        allowed = MostWritesAllowed(*page);
        counter.writes = 0;
        UserClicks(*write);
    }};
    driver.Run(steps);
    driver.Site().SetObserver(nullptr);
    if (counter.writes > allowed)
        std::abort();
    return 0;
}
