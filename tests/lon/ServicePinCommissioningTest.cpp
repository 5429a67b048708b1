// Service-pin commissioning in this process, on an in-memory network on a fake clock: which pin
// is taken for which name, and which device is given the domain's key.
#include "host/network/ServicePinCommissioning.h"
#include "tests/lon/support/InMemoryNetwork.h"
#include "tests/registry/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using ::testing::HasSubstr;

const lon::AuthKey kDomainKey{{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}};

lon::Ipv4 DeviceIp(int device) { return lon::Ipv4{{127, 0, 0, static_cast<std::uint8_t>(10 + device)}}; }
// Only the last byte differs between devices: device 2 prints as 053300000A02. The cases' texts
// and the answers to questions rely on that hex form.
lon::NeuronId DeviceId(int device) { return lon::NeuronId{{0x05, 0x33, 0, 0, 10, static_cast<std::uint8_t>(device)}}; }

// A press of a device's service pin, at a time from the start.
struct Press {
    // Indexes the test's three devices unchecked, so it must be 0, 1 or 2.
    int device;
    int atMs;
};

// names and commissioned run in parallel: the test reads commissioned[i] for each name, so it
// needs at least as many entries.
struct PinCase {
    const char* name;
    std::vector<std::string> names;
    std::vector<Press> presses;
    std::optional<std::set<int>> yesTo; // asked, and a yes to these devices; none: nobody to ask
    bool toFirstDevice;                 // --to the IP of device 0
    std::vector<int> commissioned;      // a device for each name, in order
    bool withKey;                       // the devices commissioned were given the key
    // Looked for in output, errors and questions joined together, so a case does not pin down
    // which of them carried it.
    std::string said;                   // in the output or the questions
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// instead of its raw bytes.
void PrintTo(const PinCase& c, std::ostream* out) { *out << c.name; }

class ServicePinCommissioningOnAFakeNetwork : public ::testing::TestWithParam<PinCase> {};

// Three unconfigured devices; the host holds the domain's key.
TEST_P(ServicePinCommissioningOnAFakeNetwork, TakesFreshConfirmedPinsAndGivesTheKeyOnlyToConfirmedDevices)
{
    const PinCase& c = GetParam();
    FakeClock clock;
    InMemoryNetwork network(clock, lon::Ipv4{{127, 0, 1, 1}});
    // The pointers are taken while nodes are still being added and are used to the end, so AddNode
    // must not move earlier nodes.
    std::vector<lon::SimulatedLonNode*> devices;
    for (int device = 0; device < 3; ++device)
        devices.push_back(&network.AddNode(DeviceId(device), DeviceIp(device)));
    // Every press is queued before Run starts, and its datagram is built here, while the devices
    // are still unconfigured.
    for (const Press& press : c.presses)
        network.HostTransport().Deliver(DeviceIp(press.device), devices[press.device]->ServicePinDatagram(),
                                        lon::Milliseconds{press.atMs});
    lon::LonClient client(network.HostTransport(), clock, lon::LonAddress{lon::Domain::Loopback(), 1, 1},
                          lon::TransactionSettings{}, 0);
    client.SetKey(kDomainKey);
    TempFolder folder;
    // The folder is declared before the store, so it is destroyed after it.
    auto opened = NetworkStore::Open(folder.File("network.db"));
    ASSERT_TRUE(opened) << opened.Error();
    HostLonAddress host;
    host.key = kDomainKey;
    ServicePinCommissioning::Settings settings;
    settings.names = c.names;
    // Longer than the latest press of any case, which comes at 5000 ms.
    settings.wait = lon::Milliseconds{20'000};
    settings.kind = [](const lon::ProgramId&) { return std::string(); };
    if (c.toFirstDevice)
        settings.to = DeviceIp(0);
    std::string questions;
    // Without yesTo the callback stays unset, which is a different case from a callback that
    // answers no.
    if (c.yesTo)
        settings.ask = [&](const std::string& question) {
            // Recorded before the answer is chosen, so a refused question can be matched too.
            questions += question + "\n";
            // A device is recognised by its neuron ID in the question. With yesTo {0}, a question
            // naming 053300000A02 gets a no and one naming 053300000A00 a yes.
            for (int device : *c.yesTo)
                if (question.find(lon::PlainHex(DeviceId(device).bytes)) != std::string::npos)
                    return true;
            return false;
        };
    std::ostringstream out;
    std::ostringstream err;
    ServicePinCommissioning commissioning(**opened, host, settings, out, err, false);
    // Never set, so Run has to come to its end by itself.
    const std::atomic<bool> stop{false};

    // Success is expected even where a device ends up without the key.
    EXPECT_EQ(commissioning.Run(client, clock, stop), 0) << out.str() << err.str();

    EXPECT_THAT(out.str() + err.str() + questions, HasSubstr(c.said)) << out.str() << err.str() << questions;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        const auto lookedUp = (*opened)->FindNode(c.names[i]);
        // A failed lookup and a name that is not stored are told apart: first the result is
        // checked, then the optional inside it.
        ASSERT_TRUE(lookedUp) << lookedUp.Error();
        const std::optional<CommissionedNode>& node = *lookedUp;
        ASSERT_TRUE(node) << c.names[i];
        EXPECT_EQ(node->neuronId, DeviceId(c.commissioned[i])) << c.names[i];
    }
    // All three devices are checked, so one that was refused or never pressed must still be
    // unconfigured and without the key.
    for (int device = 0; device < 3; ++device) {
        const bool commissioned =
            std::find(c.commissioned.begin(), c.commissioned.end(), device) != c.commissioned.end();
        const auto config = devices[device]->Configuration();
        EXPECT_EQ(config.configured, commissioned) << "device " << device;
        // Compares both ways: a device commissioned without confirmation fails here if it does
        // hold the key.
        EXPECT_EQ(config.key == kDomainKey, commissioned && c.withKey) << "device " << device;
    }
}

// The cases with a yes expect the key, and those with nobody to ask expect none. Each name becomes
// part of a test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , ServicePinCommissioningOnAFakeNetwork,
    ::testing::Values(
        PinCase{"ATerminalsYesGivesTheKey",
                {"Room"},
                {{0, 1000}},
                std::set<int>{0},
                false,
                {0},
                true,
                "heard the service pin of 053300000A00 (program ID 94 5A 52 33 5F 36 62 2E, from 127.0.0.10). Is it "
                "the device you pressed for 'Room'? It gets the domain's key. [y/N] "},
        PinCase{"ANoLeavesTheDeviceAloneAndWaitsAgain",
                {"Room"},
                {{2, 1000}, {0, 3000}},
                std::set<int>{0},
                false,
                {0},
                true,
                "not taken; waiting again for the service pin for 'Room'."},
        PinCase{"NobodyToAskGivesNoKeyAndSaysHowToPushIt",
                {"Room"},
                {{0, 1000}},
                std::nullopt,
                false,
                {0},
                false,
                "given no domain key: nobody confirmed that it is the device pressed (a terminal asks; --yes "
                "NEURON_ID confirms one in a script). Check it ('zr3-host wink NAME' makes it show itself), then give "
                "the key: zr3-host lon key push Room"},
        // Device 2's pin comes while the first name's device is being commissioned.
        PinCase{"APinHeardBeforeTheWaitForItsNameIsNotTaken",
                {"A", "B"},
                {{0, 1000}, {2, 1010}, {1, 5000}},
                std::nullopt,
                false,
                {0, 1},
                false,
                "heard the service pin of 053300000A02 (program ID 94 5A 52 33 5F 36 62 2E, from 127.0.0.12), not "
                "taken: it was heard before the wait for 'B' began; press the pin again."},
        PinCase{"OnlyPinsFromToAreTaken",
                {"Room"},
                {{2, 1000}, {0, 2000}},
                std::nullopt,
                true,
                {0},
                false,
                "it came from 127.0.0.12, not from 127.0.0.10 (--to)."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
