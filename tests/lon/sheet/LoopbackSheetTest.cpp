// The plug-in's sheet on a node over LON/IP makes the same node traffic as on the built-in
// node: the same reads with the same answers, the same writes with the same results, through
// showing every page, ticks, writes of valid and refused entries and the zone flags. The
// simulated node is served from this process on subnet 206 (see LoopbackNetwork.h).
#include "bench/SheetDriver.h"
#include "host/ClientSiteObserver.h"
#include "host/SimulatedNode.h"
#include "host/lon/LonClient.h"
#include "host/lon/LonNode.h"
#include "host/lon/SteadyClock.h"
#include "host/lon/UdpTransport.h"
#include "host/lon/node/NodeSimulator.h"
#include "platform/ui/UserInput.h"
#include "tests/lon/support/LoopbackNetwork.h"
#include "tests/lon/support/LoopbackSimulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace lon;

constexpr std::uint8_t kSubnet = 206;
constexpr std::int64_t kTickMs = 2000;

class TrafficRecorder final : public ClientSiteObserver {
public:
    void OnReadName(LONG length, LONG rc, const std::vector<BYTE>& data) override
    {
        lines.push_back("name " + std::to_string(length) + " rc " + std::to_string(rc) + " " + SpacedHex(data));
    }
    void OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data) override
    {
        lines.push_back("read " + std::to_string(nv) + " " + std::to_string(length) + " rc " + (rc == 0 ? "0" : "fail") +
                        " " + SpacedHex(data));
    }
    void OnWriteNV(LONG nv, const std::vector<BYTE>& data, LONG rc) override
    {
        lines.push_back("write " + std::to_string(nv) + " " + SpacedHex(data) + " rc " + (rc == 0 ? "0" : "fail"));
    }
    std::vector<std::string> lines;
};

Window* VisiblePage(Window& sheet)
{
    for (auto& child : sheet.children)
        if (child->kind == WindowKind::PropertyPage && child->visible)
            return child.get();
    return nullptr;
}

void ClickButton(Window& page, const std::string& text)
{
    for (auto& child : page.children)
        if (child->kind == WindowKind::Button && child->text == text) {
            UserClicks(*child);
            return;
        }
}

// Every page in turn: shown, ticked, every field given an entry (some the page refuses),
// every check box flipped, Write, another tick, then Read where there is one.
void VisitAndWriteEverything(HeadlessWindowSystem& system, Window& sheet)
{
    static const char* const kEntries[] = {"12", "abc", "5", "99999", "0.5"};
    for (int tab = 0; tab < static_cast<int>(sheet.tabCaptions.size()); ++tab) {
        UserSelectsTab(sheet, tab);
        system.AdvanceClock(kTickMs);
        Window* page = VisiblePage(sheet);
        if (page == nullptr)
            continue;
        std::size_t entry = 0;
        for (auto& child : page->children) {
            if (child->kind == WindowKind::Edit && !child->IsReadOnlyEdit())
                UserSetsText(*child, kEntries[entry++ % std::size(kEntries)]);
            else if (child->kind == WindowKind::CheckBox)
                UserClicks(*child);
        }
        ClickButton(*page, "Write");
        system.AdvanceClock(kTickMs);
        ClickButton(*page, "Read");
    }
}

std::vector<std::string> Session(Node& node)
{
    TrafficRecorder recorder;
    SheetDriver driver(node);
    driver.Site().SetObserver(&recorder);
    driver.Run({VisitAndWriteEverything, SheetDriver::PressExit()});
    driver.Site().SetObserver(nullptr);
    return recorder.lines;
}

TEST(LoopbackSheetTest, SameNodeTrafficAsOnTheBuiltInNode)
{
    SimulatedNode builtIn;
    const std::vector<std::string> expected = Session(builtIn);
    ASSERT_GT(expected.size(), 100u);

    SteadyClock clock;
    UdpTransport transport(loopback::Host(kSubnet));
    ASSERT_TRUE(transport.Ready()) << transport.Error();
    LonClient client(transport, clock, loopback::HostAddress(kSubnet), TransactionSettings{Milliseconds{50}, 3}, 1);
    SimulatorOptions options;
    options.firstIp = loopback::Factory(kSubnet);
    options.liveRoom = false;
    LoopbackSimulator simulator(options);
    ASSERT_TRUE(simulator.Opened());
    const NeuronId id = SimulatedLonNode::NeuronIdFor(options.firstIp, 0);
    ASSERT_EQ(client.UpdateDomain(id, LonAddress{Domain::Loopback(), kSubnet, 10}), LonResult::Ok);
    ASSERT_EQ(client.SetNodeMode(id, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
    LonNode lonNode(client, clock, *NodeAddress::Derived(Domain::Loopback(), kSubnet, 10),
                    std::string(SimulatedNode::kDefaultName));

    const std::vector<std::string> actual = Session(lonNode);
    EXPECT_TRUE(lonNode.Answers());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "call " << i;
    simulator->WithNode(0, [&](SimulatedLonNode& simulated) {
        for (LONG nv = 0; nv < SimulatedNode::kNvCount; ++nv)
            EXPECT_EQ(simulated.Room().Value(nv), builtIn.Value(nv)) << "NV " << nv;
    });
}

} // namespace
