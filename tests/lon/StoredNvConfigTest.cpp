// The answers to Query NV config kept in the network store: clients of several jobs and
// commands share them, and one that the device has outgrown is asked again. On an in-memory
// network on a fake clock.
#include "host/lon/LonNode.h"
#include "host/lon/NetworkStore.h"
#include "host/simulator/NodeVariables.h"
#include "tests/lon/support/InMemoryNetwork.h"
#include "tests/registry/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using namespace lon;

const Ipv4 kHost{{127, 0, 1, 1}};
const NeuronId kRoom{{0x05, 0x33, 0, 0, 20, 0}};
constexpr std::uint8_t kSubnet = 1;
constexpr std::uint8_t kNode = 10;
const NodeAddress kAddress = *NodeAddress::Derived(Domain::Loopback(), kSubnet, kNode);
const AuthKey kKey = *AuthKey::Parse("0A0B0C0D0E0F");

class StoredNvConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        store = Open();
        ASSERT_TRUE(store);
        CommissionedNode record{"room", kRoom, *ProgramId::Parse("945A52335F36622E"), kSubnet, kNode};
        const auto added = store->AddNode(record);
        ASSERT_TRUE(added) << added.Error();
        const auto commissioning = Client(nullptr);
        ASSERT_EQ(commissioning->UpdateDomain(kRoom, LonAddress{Domain::Loopback(), kSubnet, kNode}), LonResult::Ok);
        ASSERT_EQ(commissioning->SetNodeMode(kRoom, NodeMode::ChangeState, kStateConfigured), LonResult::Ok);
    }

    // Another connection to the same file, as another process or command has.
    std::unique_ptr<NetworkStore> Open()
    {
        auto opening = NetworkStore::Open(folder.File("network.db"));
        EXPECT_TRUE(opening) << opening.Error();
        return opening ? std::move(*opening) : nullptr;
    }

    // A client of a command of its own, holding the node's key; after the last one's
    // transactions have left the node's receive timer.
    std::unique_ptr<LonClient> Client(NvConfigMemory* memory)
    {
        clock.Advance(Milliseconds{10000});
        auto client = std::make_unique<LonClient>(network.HostTransport(), clock, LonAddress{Domain::Loopback(), 1, 1},
                                                  TransactionSettings{}, ++seed);
        client->SetKey(kKey);
        client->SetNvConfigMemory(memory);
        return client;
    }

    // Query NV config requests sent since the last call, retries included.
    int ConfigQueries()
    {
        const auto& sent = network.HostTransport().SentDatagrams();
        int queries = 0;
        for (; counted < sent.size(); ++counted) {
            const auto frame = LsUdpFrame::Decode(sent[counted].bytes);
            queries += frame && frame->IsSpdu(SpduType::Request) && !frame->apdu.empty() &&
                frame->apdu[0] == Code::QueryNvConfig;
        }
        return queries;
    }

    Bytes Value(int nv) const { return simulated.Room().Value(nv); }

    TempFolder folder;
    FakeClock clock;
    InMemoryNetwork network{clock, kHost};
    SimulatedLonNode& simulated = network.AddNode(kRoom, Ipv4{{127, 0, 0, 10}});
    std::unique_ptr<NetworkStore> store;
    std::uint32_t seed = 0;
    std::size_t counted = 0;
};

TEST_F(StoredNvConfigTest, ClientsSharingTheStoreAskOncePerNodeAndNv)
{
    const Bytes value{0x01, 0x2C};
    const auto first = Client(store.get());
    ConfigQueries();
    ASSERT_EQ(first->UpdateNv(kAddress, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    EXPECT_EQ(ConfigQueries(), 1);

    auto otherStore = Open();
    const auto second = Client(otherStore.get());
    ConfigQueries();
    ASSERT_EQ(second->UpdateNv(kAddress, NodeNv::Pir1HoldTime, Bytes{0x01, 0x2D}), LonResult::Ok);
    EXPECT_EQ(ConfigQueries(), 0) << "the first client's answer";
    EXPECT_EQ(Value(NodeNv::Pir1HoldTime), (Bytes{0x01, 0x2D}));
    ASSERT_EQ(second->UpdateNv(kAddress, NodeNv::Pir2HoldTime, value), LonResult::Ok);
    EXPECT_EQ(ConfigQueries(), 1) << "another NV is asked";

    const auto withoutStore = Client(nullptr);
    ConfigQueries();
    ASSERT_EQ(withoutStore->UpdateNv(kAddress, NodeNv::Pir1HoldTime, value), LonResult::Ok);
    EXPECT_EQ(ConfigQueries(), 1) << "a client without a store asks";
}

// A device that asks for authentication since its configuration was kept acknowledges the
// plain update and ignores it; the read-back shows it, and the next try asks the device.
TEST_F(StoredNvConfigTest, AnUpdateWhoseReadBackDiffersAsksAgainOnItsNextTry)
{
    {
        const auto earlier = Client(store.get());
        ASSERT_EQ(earlier->UpdateNv(kAddress, NodeNv::Pir1HoldTime, Bytes{0x01, 0x2C}), LonResult::Ok);
    }
    simulated.SetAuthenticatedNvs({NodeNv::Pir1HoldTime});

    const auto client = Client(store.get());
    LonNode node(*client, clock, kAddress, "room");
    ConfigQueries();
    const BYTE wanted[] = {0x02, 0x58};
    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, wanted, 2), 0) << "acknowledged";
    EXPECT_EQ(ConfigQueries(), 0);
    std::array<BYTE, 8> buffer{};
    LONG copied = 0;
    ASSERT_EQ(node.Read(NodeNv::Pir1HoldTime, buffer.data(), 8, copied), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + copied), (Bytes{0x01, 0x2C})) << "not taken";

    EXPECT_EQ(node.Write(NodeNv::Pir1HoldTime, wanted, 2), 0);
    EXPECT_EQ(ConfigQueries(), 1);
    EXPECT_EQ(Value(NodeNv::Pir1HoldTime), (Bytes{0x02, 0x58}));
    const auto kept = store->RecallNvConfig(kSubnet, kNode, NodeNv::Pir1HoldTime);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->Authenticated()) << "the new answer is kept";
}

struct StaleRefusal {
    const char* name;
    NvConfig kept;
    bool key;
};

void PrintTo(const StaleRefusal& c, std::ostream* out) { *out << c.name; }

class StoredNvConfigRefusal : public StoredNvConfigTest, public testing::WithParamInterface<StaleRefusal> {};

// What a kept configuration alone would refuse is checked with the device, once.
TEST_P(StoredNvConfigRefusal, IsCheckedWithTheDevice)
{
    store->KeepNvConfig(kSubnet, kNode, NodeNv::Pir1HoldTime, GetParam().kept);
    const auto client = Client(store.get());
    if (!GetParam().key)
        client->SetKey(std::nullopt);
    ConfigQueries();

    EXPECT_EQ(client->UpdateNv(kAddress, NodeNv::Pir1HoldTime, Bytes{0x02, 0x58}), LonResult::Ok);
    EXPECT_EQ(ConfigQueries(), 1);
    EXPECT_EQ(Value(NodeNv::Pir1HoldTime), (Bytes{0x02, 0x58}));
    EXPECT_EQ(client->UpdateNv(kAddress, NodeNv::LuxSensor1, Bytes{0x00, 0x01}), LonResult::Refused) << "an output";
    EXPECT_EQ(client->UpdateNv(kAddress, NodeNv::LuxSensor1, Bytes{0x00, 0x01}), LonResult::Refused);
    EXPECT_EQ(ConfigQueries(), 1) << "a device's own answer is not asked twice";
}

INSTANTIATE_TEST_SUITE_P(StoredNvConfig, StoredNvConfigRefusal,
                         testing::Values(StaleRefusal{"KeptAsAnOutput", NvConfig{false, true, 0x3FFF, 0}, true},
                                         StaleRefusal{"KeptAsAuthenticatedWithoutAKey",
                                                      NvConfig{false, false, 0x3FFF, NvConfig::kAuthenticatedBit},
                                                      false}),
                         [](const testing::TestParamInfo<StaleRefusal>& info) { return info.param.name; });

} // namespace
