/*
 * These tests drive a NetworkStore through real SQLite files in temporary folders. They record
 * nodes, host addresses and NV answers, then read them back through the same store, a second
 * connection or a reopened one. Many cases are table-driven: a row names a bad input or a change,
 * and one test body runs it and checks the error kind, part of the message and that nothing else
 * changed. To make damaged, foreign or older files, the tests edit the database with plain SQL or
 * overwrite its bytes. A test that reopens the fixture's file to check persistence resets m_store
 * first, so that what it reads comes from the file.
 */
#include "host/lon/NetworkStore.h"

#include "tests/registry/CraftedRegistry.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/PrintedValue.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UnusableFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The value, or none when the store failed (the failure's message is printed).
template <class T>
std::optional<T> Valued(const Expected<T>& result)
{
    // The failure is recorded without ending the test, and the empty result then compares unequal
    // to an expected value, so a comparison cannot pass on a failed read.
    if (!result) {
        ADD_FAILURE() << result.Error();
        return std::nullopt;
    }
    return *result;
}

// Whether a read succeeded, and when not, why.
template <class T>
Expected<void> Read(const Expected<T>& result)
{
    // The failure passes on with its kind and message, which the damaged-store tests look at,
    // while a value that was read is dropped. Reads of different types thus fit one function type
    // in the test tables.
    if (!result)
        return result.Failure();
    return {};
}

// The last byte of the Neuron ID is the one that varies, so equal idLow means the same device and
// a different idLow another one. The tests use this to tell a device commissioned again from a
// second device that wants its name or address. The state keeps its default, which the tests
// compare with a commissioned node.
CommissionedNode Node(const std::string& name, std::uint8_t idLow, int subnet, int node)
{
    CommissionedNode record;
    record.name = name;
    record.neuronId = lon::NeuronId{{0x02, 0xFC, 0x00, 0x00, 0x00, idLow}};
    record.programId = lon::ProgramId{{0x94, 0x5A, 0x52, 0x33, 0x5F, 0x36, 0x62, 0x2E}};
    record.subnet = subnet;
    record.node = node;
    return record;
}

// Gives each test a new store in a folder of its own. Tests may reset m_store and open the same
// Path() again, or open a second store on it to act as another process.
class NetworkStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opening = NetworkStore::Open(Path());
        // A fatal failure here keeps the test body from running, so the bodies can use m_store
        // without checking it.
        ASSERT_TRUE(opening) << opening.Error();
        m_store = std::move(*opening);
    }

    std::string Path() const { return m_folder.File("network.db"); }

    // A failed read is recorded as a test failure and yields an empty list, so a test that expects
    // no nodes still fails.
    std::vector<CommissionedNode> Nodes() { return Valued(m_store->Nodes()).value_or(std::vector<CommissionedNode>{}); }

    void Add(const CommissionedNode& node)
    {
        // ASSERT leaves this helper and not the calling test: after a refused node the test goes
        // on, already marked as failed.
        const auto added = m_store->AddNode(node);
        ASSERT_TRUE(added) << added.Error();
    }

    // Declared before m_store, hence destroyed after it: the store has closed its file by the time
    // the folder object goes.
    TempFolder m_folder;
    std::unique_ptr<NetworkStore> m_store;
};

TEST(NetworkStoreOpen, NewFileIsPrivateAndHoldsTheDefaultHostAddress)
{
    TempFolder folder;
    // Neither data nor zr3-host exists yet, so Open has to create the folders as well as the file.
    const std::string path = folder.File("data/zr3-host/network.db");

    auto opening = NetworkStore::Open(path);

    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    // The file and its folder are open to their owner alone. The exact modes are compared, so a
    // looser one fails the test.
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(folder.File("data/zr3-host")), 0700u);
    const auto address = store->HostAddress();
    ASSERT_TRUE(address) << address.Error();
    EXPECT_EQ(address->domain, lon::Domain::Loopback());
    EXPECT_EQ(address->subnet, 1);
    EXPECT_EQ(address->node, 1);
    // No IP address is set, so the sending address has to come from the LON address: loopback
    // domain, subnet 1 and node 1 give 127.0.1.1.
    EXPECT_FALSE(address->ip);
    EXPECT_EQ(address->SendingIp(), lon::Ipv4::Parse("127.0.1.1"));
    EXPECT_EQ(Valued(store->Nodes()), std::vector<CommissionedNode>{});
}

TEST(NetworkStoreOpen, EmptyFileBecomesAStore)
{
    TempFolder folder;
    WriteFile(folder.File("network.db"), "");

    auto opening = NetworkStore::Open(folder.File("network.db"));

    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    // Reading the host's address needs the tables and the default row, so this shows that the
    // empty file was filled in and not merely accepted.
    EXPECT_TRUE(store->HostAddress());
}

TEST(NetworkStoreOpen, RelativePathThatLooksLikeAUriNamesAFile)
{
    TempFolder folder;
    const auto cwd = std::filesystem::current_path();
    // The name has to be relative, because an absolute path would not begin with "file:". The
    // working directory belongs to the whole process, so it is put back before the store is
    // reopened.
    std::filesystem::current_path(folder.Path());
    {
        // Taken as an SQLite URI, this would mean net.db opened read-only. Adding a node shows
        // that the store can be written.
        auto opening = NetworkStore::Open("file:net.db?mode=ro");
        ASSERT_TRUE(opening) << opening.Error();
        auto store = std::move(*opening);
        const auto added = store->AddNode(Node("Room", 1, 5, 2));
        EXPECT_TRUE(added) << added.Error();
    }
    std::filesystem::current_path(cwd);

    // The full path has the whole odd string as its last part. Finding the node there proves that
    // the characters up to "?mode=ro" became the file's name and were not read as options.
    auto opening = NetworkStore::Open(folder.File("file:net.db?mode=ro"));
    ASSERT_TRUE(opening) << opening.Error();
    auto reopened = std::move(*opening);
    EXPECT_EQ(reopened->Nodes()->size(), 1u);
}

// Each row makes one kind of unusable file and gives a part of the message that Open must answer
// with.
class NetworkStoreRefuses : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(NetworkStoreRefuses, FileThatIsNotAStoreAndLeavesItUnchanged)
{
    TempFolder folder;
    const std::string path = folder.File("network.db");
    GetParam().make(path);
    // Taken after the row has made its file and before Open sees it, so a single byte written by
    // the refused Open shows up in the comparison below.
    const std::string before = FileBytes(path);

    auto store = NetworkStore::Open(path);

    ASSERT_FALSE(store);
    const std::string& error = store.Error();
    // Whatever the reason, the message has to quote the path and mention --network, so that the
    // user knows which file is meant and how to choose another.
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
    EXPECT_NE(error.find("--network"), std::string::npos) << error;
    EXPECT_EQ(FileBytes(path), before);
}

// The rows go from files that SQLite cannot read, over databases of other programs, to stores
// whose marker, version or tables do not fit. The distinctions matter to the user: a foreign file
// is named as foreign, a store of a later version as later, and "is damaged" is kept for files
// that carry this store's own marker.
INSTANTIATE_TEST_SUITE_P(
    , NetworkStoreRefuses,
    ::testing::Values(
        UnusableFile{"TextFile", [](const std::string& p) { WriteFile(p, "[network]\nnode=1\n"); },
                     "not an SQLite database"},
        UnusableFile{"ShortBinaryFile", [](const std::string& p) { WriteFile(p, std::string("\0\1\2", 3)); },
                     "not an SQLite database"},
        UnusableFile{"ForeignDatabase",
                     [](const std::string& p) { RunSql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); },
                     "without the network store's format marker"},
        UnusableFile{"DatabaseWithoutTables", [](const std::string& p) { RunSql(p, "PRAGMA user_version = 7;"); },
                     "without the network store's format marker"},
        UnusableFile{"TheRegistry",
                     [](const std::string& p) {
                         RunSql(p,
                                "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "INSERT INTO meta VALUES('format', 'zr3-registry 1');");
                     },
                     "holds \"zr3-registry 1\" data"},
        UnusableFile{"MarkerWithoutTables",
                     [](const std::string& p) {
                         // The marker is right but the other tables are absent. Open must call
                         // this damage and not complete the tables, which would turn a store that
                         // lost its data into an empty one.
                         RunSql(p,
                                "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "INSERT INTO meta VALUES('format', 'zr3-network 1');");
                     },
                     "is damaged"},
        UnusableFile{"EmptyDatabaseOfAnotherProgram",
                     [](const std::string& p) { RunSql(p, "PRAGMA application_id = 1234;"); },
                     "without the network store's format marker"},
        UnusableFile{"StoreMarkedByAnotherProgram",
                     [](const std::string& p) {
                         // The opened store is a temporary that closes at the end of this
                         // statement, so the SQL below changes a complete store that is no longer
                         // open here.
                         ASSERT_TRUE(NetworkStore::Open(p));
                         // 1234 is 0x4D2, which the message prints with eight hexadecimal digits
                         // as 0x000004D2. The application id decides here although the format
                         // marker and the tables are those of a store.
                         RunSql(p, "PRAGMA application_id = 1234;");
                     },
                     "belongs to another program (SQLite application id 0x000004D2)"},
        UnusableFile{"StoreOfALaterVersion",
                     [](const std::string& p) {
                         ASSERT_TRUE(NetworkStore::Open(p));
                         // One above version 1, which a newly opened store carries. Such a file
                         // must be refused before anything is written to it.
                         RunSql(p, "PRAGMA user_version = 2;");
                     },
                     "is of version 2, written by a later release of this program"},
        UnusableFile{"StoreOfANegativeVersion",
                     [](const std::string& p) {
                         ASSERT_TRUE(NetworkStore::Open(p));
                         // No release writes a version below zero, so this counts as damage and
                         // not as a store of another release.
                         RunSql(p, "PRAGMA user_version = -1;");
                     },
                     "is damaged"},
        UnusableFile{"StoreOfAnotherFormat",
                     [](const std::string& p) {
                         RunSql(p,
                                "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "INSERT INTO meta VALUES('format', 'zr3-network 2');");
                     },
                     "of the format \"zr3-network 2\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkStoreOpen, StoreWithoutItsHostAddressSaysItIsDamaged)
{
    TempFolder folder;
    const std::string path = folder.File("network.db");
    const auto created = NetworkStore::Open(path);
    ASSERT_TRUE(created) << created.Error();
    // The first connection is still open while this one removes the row. The next Open succeeds,
    // since the tables are in place; the missing row is noticed when the address is read.
    RunSql(path, "DELETE FROM host;");
    auto opening = NetworkStore::Open(path);
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);

    const auto address = store->HostAddress();
    ASSERT_FALSE(address);
    // The kind lets a caller tell damage from a refused request without reading the message. A
    // default address must not take the place of the lost one, unlike in a new store.
    EXPECT_EQ(address.Kind(), ErrorKind::DamagedStore);
    EXPECT_NE(address.Error().find("'" + path + "' is damaged (the host's address is missing)"), std::string::npos)
        << address.Error();
}

TEST(NetworkStoreOpen, FolderInsteadOfAFileIsNamedInTheError)
{
    TempFolder folder;
    const std::string path = folder.File("network.db");
    // A folder under the database's name makes the opening itself fail, which also has to be
    // reported with the path.
    std::filesystem::create_directory(path);

    const auto store = NetworkStore::Open(path);
    ASSERT_FALSE(store);
    EXPECT_NE(store.Error().find("'" + path + "'"), std::string::npos) << store.Error();
}

TEST_F(NetworkStoreTest, NodesAreListedInNaturalOrderOfTheirNames)
{
    // The nodes are added out of order. Digits count as numbers and case is ignored: "Room-9"
    // comes before "room-10" because 9 is below 10, where a comparison by characters would put
    // "room-10" before "room-9".
    Add(Node("room-10", 1, 1, 10));
    Add(Node("Room-9", 2, 1, 9));
    Add(Node("room-100", 3, 1, 100));
    Add(Node("hall", 4, 1, 4));
    EXPECT_EQ(Nodes(),
              (std::vector<CommissionedNode>{Node("hall", 4, 1, 4), Node("Room-9", 2, 1, 9), Node("room-10", 1, 1, 10),
                                             Node("room-100", 3, 1, 100)}));
}

TEST_F(NetworkStoreTest, HostAddressAndNodesSurviveReopening)
{
    const HostLonAddress address{*lon::Domain::Parse("0A"), 200, 3, lon::Ipv4::Parse("192.0.2.7"), {}, {}};
    // The address is set before the nodes are added: once nodes are recorded, a change to another
    // domain is refused.
    const auto changed = m_store->SetHostAddress(address);
    ASSERT_TRUE(changed) << changed.Error();
    Add(Node("Room 2", 2, 200, 20));
    Add(Node("room 1", 1, 200, 10));
    // Closes the fixture's connection, so what follows comes from the file and not from anything
    // the first store still holds.
    m_store.reset();

    auto opening = NetworkStore::Open(Path());

    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    EXPECT_EQ(Valued(store->HostAddress()), address);
    EXPECT_EQ(Valued(store->Nodes()),
              (std::vector<CommissionedNode>{Node("room 1", 1, 200, 10), Node("Room 2", 2, 200, 20)}));
    // The look-up ignores case but returns the name as it was recorded, "Room 2".
    EXPECT_EQ(Valued(store->FindNode("ROOM 2")), std::optional(Node("Room 2", 2, 200, 20)));
    // An unknown name is a successful read with an empty value, not an error. RemoveNode differs:
    // it fails with NotFound.
    const auto missing = store->FindNode("Room 3");
    ASSERT_TRUE(missing) << missing.Error();
    EXPECT_EQ(*missing, std::nullopt);
}

// The timer lives beside the host's address: setting either keeps the other.
TEST_F(NetworkStoreTest, TransmitTimerAndRetriesSurviveReopeningAndAnAddressChange)
{
    const lon::TransactionSettings slow{lon::Milliseconds{700}, 6};
    const auto timed = m_store->SetTransactionSettings(slow);
    ASSERT_TRUE(timed) << timed.Error();
    // This address carries default transaction settings. SetHostAddress must leave the stored ones
    // alone, or the 700 ms and 6 retries would be lost here.
    HostLonAddress address;
    address.subnet = 9;
    const auto moved = m_store->SetHostAddress(address);
    ASSERT_TRUE(moved) << moved.Error();
    m_store.reset();

    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    const auto host = store->HostAddress();
    ASSERT_TRUE(host) << host.Error();
    EXPECT_EQ(host->transactions, slow);
    EXPECT_EQ(host->subnet, 9);

    // Each row breaks one limit: 15 ms is just below the lowest timer, 3073 ms just above the
    // highest, and the third has a valid 64 ms but 16 retries. The same message answers them, so
    // it is checked for the timer's range in each case.
    for (const lon::TransactionSettings& bad :
         {lon::TransactionSettings{lon::Milliseconds{15}, 3}, lon::TransactionSettings{lon::Milliseconds{3073}, 3},
          lon::TransactionSettings{lon::Milliseconds{64}, 16}}) {
        const auto refused = store->SetTransactionSettings(bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Kind(), ErrorKind::Refused);
        EXPECT_NE(refused.Error().find("from 16 to 3072 ms"), std::string::npos) << refused.Error();
    }
    // Read again after the three refusals, to show that none of them was stored in part.
    EXPECT_EQ(store->HostAddress()->transactions, slow);
}

TEST(NetworkStoreOpen, StoreWithADamagedTimerSaysSo)
{
    TempFolder folder;
    const std::string path = folder.File("network.db");
    const auto created = NetworkStore::Open(path);
    ASSERT_TRUE(created) << created.Error();
    // The first value is text that only begins with a number, the second a proper number below the
    // 16 ms limit. Both must fail: reading '64ms' as 64 would hide the damage. OR REPLACE makes
    // the statement work whether or not the row exists.
    for (const char* sql : {"INSERT OR REPLACE INTO meta VALUES('transmit_timer_ms', '64ms');",
                            "INSERT OR REPLACE INTO meta VALUES('transmit_timer_ms', '5');"}) {
        RunSql(path, sql);
        auto opening = NetworkStore::Open(path);
        ASSERT_TRUE(opening) << opening.Error();
        auto store = std::move(*opening);
        // The store still opens with such a value. The damage is met when the host's address is
        // read, as the timer is read along with it.
        const auto host = store->HostAddress();
        ASSERT_FALSE(host);
        EXPECT_NE(host.Error().find("'" + path + "' is damaged"), std::string::npos) << host.Error();
    }
}

// A node that the store must refuse while 'Office', with id 1, is recorded at subnet 1 node 10.
struct RefusedNode {
    const char* name;
    CommissionedNode node;
    const char* why; // part of the message
};

// GoogleTest finds this by the argument's type and uses it in its messages. PrintedValue takes the
// place of a raw dump of the structure.
void PrintTo(const RefusedNode& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", why " << PrintedValue(c.why) << "}";
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class NetworkStoreRefusesNode : public NetworkStoreTest, public ::testing::WithParamInterface<RefusedNode> {};

TEST_P(NetworkStoreRefusesNode, AndChangesNothing)
{
    Add(Node("Office", 1, 1, 10));
    const auto before = Nodes();

    // The check and the real attempt are both made, because they must agree: a command may check a
    // node first and record it later. Neither call may leave a trace, which the list compared at
    // the end shows.
    const auto checked = m_store->CheckNewNode(GetParam().node);
    const auto added = m_store->AddNode(GetParam().node);

    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.Kind(), ErrorKind::Refused);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.Kind(), ErrorKind::Refused);
    EXPECT_NE(checked.Error().find(GetParam().why), std::string::npos) << checked.Error();
    EXPECT_EQ(added.Error(), checked.Error());
    EXPECT_EQ(Nodes(), before);
}

// Apart from its one fault, a row uses id 2 and the free address 1/11, so just one rule can refuse
// it. The 51-byte name is one over the limit. C2 9B is the UTF-8 form of the control character
// U+009B, and the bare byte 9B is refused as that control too. E2 80 AE and E2 81 A6 are U+202E
// and U+2066, which reorder text. C3 starts a two-byte character that "(" cannot complete. The
// escape sequence must appear in the message as the text \x1B, not as the raw byte.
INSTANTIATE_TEST_SUITE_P(
    , NetworkStoreRefusesNode,
    ::testing::Values(
        RefusedNode{"NameInUse", Node("Office", 2, 1, 11), "'Office' is already used"},
        RefusedNode{"NameInUseInAnotherCase", Node("OFFICE", 2, 1, 11), "'Office' is already used"},
        RefusedNode{"AddressInUse", Node("Hall", 2, 1, 10), "subnet 1 node 10 is already used by 'Office'"},
        RefusedNode{"HostAddress", Node("Hall", 2, 1, 1), "the host's own address"},
        RefusedNode{"NeuronIdUnderAnotherName", Node("Hall", 1, 1, 11), "already commissioned as 'Office'"},
        RefusedNode{"EmptyName", Node("", 2, 1, 11), "needs a name"},
        RefusedNode{"LongName", Node(std::string(51, 'n'), 2, 1, 11), "longer than 50 bytes"},
        RefusedNode{"ControlCharacterInName", Node("Hall\n", 2, 1, 11), "control characters"},
        RefusedNode{"EscapeSequenceInName", Node("Hall\x1B[2J", 2, 1, 11), "'Hall\\x1B[2J' holds what a terminal"},
        RefusedNode{"DeleteInName", Node("Hall\x7F", 2, 1, 11), "control characters"},
        RefusedNode{"C1ControlInName", Node("Hall\xC2\x9B", 2, 1, 11), "control characters"},
        RefusedNode{"RawCsiByteInName", Node("Hall\x9B", 2, 1, 11), "control characters"},
        RefusedNode{"BidiOverrideInName", Node("Hall\xE2\x80\xAE", 2, 1, 11), "bidirectional-text controls"},
        RefusedNode{"BidiIsolateInName", Node("Hall\xE2\x81\xA6", 2, 1, 11), "bidirectional-text controls"},
        RefusedNode{"NameThatIsNoUtf8", Node("Hall\xC3(", 2, 1, 11), "bytes that are no UTF-8"},
        RefusedNode{"SubnetZero", Node("Hall", 2, 0, 11), "is not a node address"},
        RefusedNode{"NodeAbove127", Node("Hall", 2, 1, 128), "is not a node address"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkStoreTest, NodeCommissionedAgainUnderItsNameMovesToItsNewAddress)
{
    Add(Node("Office", 1, 1, 10));

    // Same name and same Neuron ID mean the same device, so the record is replaced and the old
    // address 1/10 given up. The same Neuron ID under another name is refused instead.
    Add(Node("Office", 1, 2, 20));

    EXPECT_EQ(Nodes(), std::vector<CommissionedNode>{Node("Office", 1, 2, 20)});
}

// An address that the host must not take while 'Office' is recorded at subnet 1 node 10 of the
// loopback domain.
struct RefusedHostAddress {
    const char* name;
    HostLonAddress address;
    const char* why;
};

void PrintTo(const RefusedHostAddress& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", why " << PrintedValue(c.why) << "}";
}

class NetworkStoreRefusesHostAddress : public NetworkStoreTest,
                                       public ::testing::WithParamInterface<RefusedHostAddress> {};

TEST_P(NetworkStoreRefusesHostAddress, AndKeepsTheOldOne)
{
    // Two of the rows depend on this node: one wants its address, the other a new domain while a
    // node is still recorded on the old one.
    Add(Node("Office", 1, 1, 10));
    const auto before = Valued(m_store->HostAddress());

    const auto refused = m_store->SetHostAddress(GetParam().address);

    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Kind(), ErrorKind::Refused);
    EXPECT_NE(refused.Error().find(GetParam().why), std::string::npos) << refused.Error();
    EXPECT_EQ(Valued(m_store->HostAddress()), before);
}

// 256 and 0 lie just outside the ranges for subnet and node. A six-byte domain yields no IP
// address, so it is refused when none is given with it. For a change of domain the message has to
// name the command that removes the recorded nodes.
INSTANTIATE_TEST_SUITE_P(
    , NetworkStoreRefusesHostAddress,
    ::testing::Values(
        RefusedHostAddress{
            "SixByteDomainWithoutIp", {*lon::Domain::Parse("010203040506"), 1, 1, {}, {}, {}}, "derives no IP address"},
        RefusedHostAddress{"SubnetAbove255", {lon::Domain::Loopback(), 256, 1, {}, {}, {}}, "not a node address"},
        RefusedHostAddress{"NodeZero", {lon::Domain::Loopback(), 1, 0, {}, {}, {}}, "not a node address"},
        RefusedHostAddress{"AddressOfANode", {lon::Domain::Loopback(), 1, 10, {}, {}, {}}, "already used by 'Office'"},
        RefusedHostAddress{
            "AnotherDomainWhileNodesAreOnThisOne", {*lon::Domain::Parse("0A"), 1, 1, {}, {}, {}}, "lon forget"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkStoreTest, NextFreeNodeSkipsTheHostAndRecordedNodes)
{
    Add(Node("A", 1, 1, 2));
    Add(Node("B", 2, 1, 4));

    // On subnet 1 the host has node 1 and the records have 2 and 4, so the gap at 3 is found.
    // Nothing is on subnet 2, where the search starts at 1.
    EXPECT_EQ(Valued(m_store->NextFreeNode(1)), 3);
    EXPECT_EQ(Valued(m_store->NextFreeNode(2)), 1);
}

TEST_F(NetworkStoreTest, NextFreeNodeOfAFullSubnetIsZero)
{
    // The host has node 1, so the 126 nodes from 2 to 127 fill the subnet.
    for (int n = 2; n <= 127; ++n)
        Add(Node("N" + std::to_string(n), static_cast<std::uint8_t>(n), 1, n));

    // Zero is not a valid node number and so can mean "none free". It is a successful result that
    // callers have to test before using it as an address.
    EXPECT_EQ(Valued(m_store->NextFreeNode(1)), 0);
}

TEST_F(NetworkStoreTest, RemoveNodeFreesItsNameAndAddress)
{
    Add(Node("Office", 1, 1, 10));

    // Names are matched without regard to case here too: "office" removes 'Office'.
    const auto removed = m_store->RemoveNode("office");
    EXPECT_TRUE(removed) << removed.Error();
    // Removing a name that is no longer there is an error of its own kind, and the message quotes
    // the name as the caller typed it.
    const auto again = m_store->RemoveNode("office");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.Kind(), ErrorKind::NotFound);
    EXPECT_NE(again.Error().find("'office'"), std::string::npos) << again.Error();
    // Id 2 is another device, so this passes only if the name and the address have both been
    // released.
    const auto checked = m_store->CheckNewNode(Node("Office", 2, 1, 10));
    EXPECT_TRUE(checked) << checked.Error();
}

// Works on its own copy, so a node can be built and marked within one expression.
CommissionedNode Unconfirmed(CommissionedNode node)
{
    node.state = CommissionState::Unconfirmed;
    return node;
}

// A node whose commissioning is unconfirmed keeps its address from every other node until it is
// commissioned again (or forgotten), and its state survives reopening.
TEST_F(NetworkStoreTest, UnconfirmedNodeKeepsItsAddressUntilCommissioned)
{
    Add(Unconfirmed(Node("Office", 1, 1, 2)));

    // Node 2 counts as taken although its commissioning is unconfirmed. The device may already be
    // using the address, so giving it away could put two devices on it.
    EXPECT_EQ(Valued(m_store->NextFreeNode(1)), 3);
    const auto addressTaken = m_store->CheckNewNode(Node("Hall", 2, 1, 2));
    ASSERT_FALSE(addressTaken);
    EXPECT_EQ(addressTaken.Kind(), ErrorKind::Refused);
    EXPECT_NE(
        addressTaken.Error().find("already used by 'Office' (kept for it while its commissioning is unconfirmed)"),
        std::string::npos)
        << addressTaken.Error();
    // Here the address 1/3 is free and the Neuron ID is what clashes. The message differs from
    // that for a commissioned node, because the remedy is to commission 'Office' again.
    const auto neuronIdTaken = m_store->CheckNewNode(Node("Hall", 1, 1, 3));
    ASSERT_FALSE(neuronIdTaken);
    EXPECT_EQ(neuronIdTaken.Kind(), ErrorKind::Refused);
    EXPECT_NE(neuronIdTaken.Error().find("is recorded as 'Office' with its commissioning unconfirmed"),
              std::string::npos)
        << neuronIdTaken.Error();
    m_store.reset();
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    m_store = std::move(*opening);
    // The node built here serves for its Neuron ID alone; its name and address play no part in the
    // look-up.
    EXPECT_EQ(Valued(m_store->FindNodeByNeuronId(Node("", 1, 0, 0).neuronId)),
              std::optional(Unconfirmed(Node("Office", 1, 1, 2))));

    // The same device under the same name, now with the default state: the record is updated in
    // place and no longer unconfirmed.
    Add(Node("Office", 1, 1, 2));

    EXPECT_EQ(Nodes(), std::vector<CommissionedNode>{Node("Office", 1, 1, 2)});
    const auto removed = m_store->RemoveNode("Office");
    EXPECT_TRUE(removed) << removed.Error();
    Add(Node("Office", 1, 1, 2));
    EXPECT_EQ(Nodes(), std::vector<CommissionedNode>{Node("Office", 1, 1, 2)}) << "forgetting it forgets its state";
}

// A store written before stores had versions (no application id, version 0), from which sql
// drops what such a store may lack.
void MakeUnversioned(const std::string& path, const std::string& sql)
{
    // The format marker in meta stays, so the file is still recognised as a store. Zero is what
    // SQLite reports for both numbers when nobody has set them. The semicolon is added here, so
    // sql must not need one at its end.
    RunSql(path, sql + "; PRAGMA user_version = 0; PRAGMA application_id = 0;");
}

// A store written before nodes had a state: its nodes read as commissioned, and an unconfirmed
// one can be recorded.
TEST_F(NetworkStoreTest, StoreWithoutStatesReadsAndTakesAnUnconfirmedNode)
{
    Add(Node("Office", 1, 1, 10));
    m_store.reset();
    MakeUnversioned(Path(), "DROP TABLE node_states");
    // Open may write, so it brings the store up to date and creates the missing table. Without
    // that, recording the unconfirmed node below would have no place for its state.
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    m_store = std::move(*opening);

    EXPECT_EQ(Nodes(), std::vector<CommissionedNode>{Node("Office", 1, 1, 10)});
    Add(Unconfirmed(Node("Hall", 2, 1, 11)));
    EXPECT_EQ(Nodes(), (std::vector<CommissionedNode>{Unconfirmed(Node("Hall", 2, 1, 11)), Node("Office", 1, 1, 10)}));
}

// An unversioned store is read as it is by a reader, which leaves it unchanged, and brought up
// to date once by the first writer.
TEST_F(NetworkStoreTest, UnversionedStoreIsReadAsItIsAndMigratedByAWriter)
{
    Add(Node("Office", 1, 1, 10));
    m_store.reset();
    MakeUnversioned(Path(), "DROP TABLE node_states; DROP TABLE nv_configs");
    // Taken after the tables are dropped, since the comparison is about what the reader does and
    // not about this preparation.
    const std::string before = FileBytes(Path());
    {
        auto reader = NetworkStore::OpenWithoutCreating(Path());
        ASSERT_TRUE(reader) << reader.Error();
        const auto nodes = (*reader)->Nodes();
        ASSERT_TRUE(nodes) << nodes.Error();
        EXPECT_EQ(*nodes, std::vector<CommissionedNode>{Node("Office", 1, 1, 10)});
        // The table for the answers is missing altogether. That reads as "no answer kept", just as
        // for an NV that was never asked.
        EXPECT_EQ((*reader)->RecallNvConfig(1, 10, 5), std::nullopt);
    }
    // The reader has been closed by the end of the block above, so a write made on closing would
    // be caught as well.
    EXPECT_EQ(FileBytes(Path()), before) << "the reader wrote to the store";
    EXPECT_EQ(SqlNumber(Path(), "PRAGMA user_version"), 0);

    // The same file opened for writing: the version goes from 0 to 1, the application id is set,
    // and the two dropped tables are back, while the recorded node stays.
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    m_store = std::move(*opening);
    EXPECT_EQ(SqlNumber(Path(), "PRAGMA user_version"), 1);
    EXPECT_EQ(SqlNumber(Path(), "PRAGMA application_id"), 0x7A52334E);
    EXPECT_EQ(SqlNumber(Path(), "SELECT count(*) FROM sqlite_master WHERE name IN ('node_states', 'nv_configs')"), 2);
    EXPECT_EQ(Nodes(), std::vector<CommissionedNode>{Node("Office", 1, 1, 10)});
}

// A store of the current version that lacks a table of its version is damaged, not an old one.
TEST_F(NetworkStoreTest, VersionedStoreWithoutItsStatesIsDamaged)
{
    m_store.reset();
    // The version stays at 1, which promises that this table exists. Creating it again would
    // quietly turn unconfirmed nodes into commissioned ones, so Open refuses and leaves the bytes
    // alone.
    RunSql(Path(), "DROP TABLE node_states");
    const std::string before = FileBytes(Path());
    auto opening = NetworkStore::Open(Path());
    ASSERT_FALSE(opening);
    EXPECT_NE(opening.Error().find("is damaged: it has the network store's format marker, but its tables are missing"),
              std::string::npos)
        << opening.Error();
    EXPECT_EQ(FileBytes(Path()), before);
}

TEST_F(NetworkStoreTest, TwoProcessesCannotTakeTheSameAddress)
{
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto other = std::move(*opening);
    // Both checks pass because nothing has been recorded yet. A passed check therefore reserves
    // nothing, and AddNode has to test the address again when it writes.
    ASSERT_TRUE(m_store->CheckNewNode(Node("A", 1, 1, 10)));
    ASSERT_TRUE(other->CheckNewNode(Node("B", 2, 1, 10)));

    const auto first = m_store->AddNode(Node("A", 1, 1, 10));
    EXPECT_TRUE(first) << first.Error();
    // The second connection must see what the first has just recorded. The refusal names 'A', so
    // it comes from the rules of the store and not from a bare database error.
    const auto second = other->AddNode(Node("B", 2, 1, 10));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.Kind(), ErrorKind::Refused);
    EXPECT_NE(second.Error().find("already used by 'A'"), std::string::npos) << second.Error();
}

// Where a node whose address was chosen freely is recorded: at the address planned for it while
// that is free, else at the next free one the other connection and alsoTaken leave.
struct FreeAddressCase {
    const char* name;
    std::vector<CommissionedNode> recordedMeanwhile; // by another connection, after the plan
    // The search goes from subnet 1 up to and including this one.
    int lastSubnet;
    // Node numbers by subnet that count as taken although the store has no record of them.
    NetworkStore::TakenAddresses alsoTaken;
    std::optional<std::pair<int, int>> recordedAt; // empty: refused, nothing recorded
};

void PrintTo(const FreeAddressCase& c, std::ostream* out) { *out << "{name " << PrintedValue(c.name) << "}"; }

class NetworkStoreFreeAddress : public NetworkStoreTest, public ::testing::WithParamInterface<FreeAddressCase> {};

// With the host at node 1, starting from 2 leaves no free number on subnet 1. The ids run up to
// 127 and so stay clear of the 200 used for the node under test.
std::vector<CommissionedNode> FillingSubnet1(int from)
{
    std::vector<CommissionedNode> nodes;
    for (int n = from; n <= 127; ++n)
        nodes.push_back(Node("N" + std::to_string(n), static_cast<std::uint8_t>(n), 1, n));
    return nodes;
}

TEST_P(NetworkStoreFreeAddress, IsChosenWithTheRecord)
{
    const FreeAddressCase& row = GetParam();
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto other = std::move(*opening);
    const auto planned = m_store->NextFreeAddress(1, row.lastSubnet, {});
    ASSERT_TRUE(planned) << planned.Error();
    // Checks the starting point that the rows rely on: the host has node 1, so the plan is node 2
    // in each case.
    ASSERT_EQ(planned->node, 2);
    // These arrive between the plan and the record, as from another process, and may take the
    // planned address.
    for (const CommissionedNode& node : row.recordedMeanwhile)
        ASSERT_TRUE(other->AddNode(node)) << node.name;
    const CommissionedNode node = Unconfirmed(Node("Hall", 200, planned->subnet, planned->node));

    // The address in node is a wish. The store chooses and records in one call, and returns the
    // node with the address it really got, which the caller must use from then on.
    const auto recorded = m_store->AddNodeAtFreeAddress(node, row.lastSubnet, row.alsoTaken);

    // Looked up through the other connection, so the record must have reached the file.
    const auto lookedUp = other->FindNode("Hall");
    ASSERT_TRUE(lookedUp) << lookedUp.Error();
    const std::optional<CommissionedNode>& found = *lookedUp;
    if (!row.recordedAt) {
        ASSERT_FALSE(recorded);
        EXPECT_EQ(recorded.Kind(), ErrorKind::Refused);
        EXPECT_NE(recorded.Error().find("no node number is free any more on subnet"), std::string::npos)
            << recorded.Error();
        EXPECT_EQ(found, std::nullopt);
        return;
    }
    ASSERT_TRUE(recorded) << recorded.Error();
    EXPECT_EQ(std::pair(recorded->subnet, recorded->node), *row.recordedAt);
    EXPECT_EQ(found, *recorded);
}

// Traced from the planned 1/2: with just node 3 taken it stays 1/2. With 2 and 3 recorded it
// becomes 1/4. With 2 recorded and 2, 3 and 4 claimed elsewhere it becomes 1/5. With subnet 1 full
// the search goes on to 2/1 if subnet 2 is allowed, and otherwise the node is refused.
INSTANTIATE_TEST_SUITE_P(
    , NetworkStoreFreeAddress,
    ::testing::Values(
        FreeAddressCase{"PlannedOneStillFree", {Node("A", 1, 1, 3)}, 1, {}, std::pair(1, 2)},
        FreeAddressCase{"TakenMeanwhile", {Node("A", 1, 1, 2), Node("B", 2, 1, 3)}, 1, {}, std::pair(1, 4)},
        FreeAddressCase{"TakenMeanwhileAndOthersClaimed", {Node("A", 1, 1, 2)}, 1, {{1, {2, 3, 4}}}, std::pair(1, 5)},
        FreeAddressCase{"SubnetFilledMeanwhile", FillingSubnet1(2), 2, {}, std::pair(2, 1)},
        FreeAddressCase{"EverySubnetFilledMeanwhile", FillingSubnet1(2), 1, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Commissions in two processes at once, each choosing the next free address and recording its
// node there, never refuse each other nor share an address.
TEST_F(NetworkStoreTest, TwoConnectionsRecordingAtFreeAddressesAtOnceNeverShareOne)
{
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto other = std::move(*opening);
    // Two jobs of 30 make 60 nodes, which fit on subnet 1 beside the host, so a refusal cannot be
    // blamed on a full subnet.
    constexpr int kEach = 30;
    std::vector<std::thread> commissions;
    // Sized before the threads start. Each job appends to its own element, so no lock is needed.
    std::vector<std::vector<std::string>> refusals(2);
    for (int job = 0; job < 2; ++job)
        commissions.emplace_back([&, job] {
            NetworkStore& store = job == 0 ? *m_store : *other;
            for (int i = 0; i < kEach; ++i) {
                // The plan reserves nothing, so the other thread may take this number before the
                // next call. AddNodeAtFreeAddress must then move on to another number and not
                // refuse.
                const auto planned = store.NextFreeAddress(1, 1, {});
                // Gives 1 to 30 for the first job and 31 to 60 for the second, so neither names
                // nor Neuron IDs clash and the address is the one thing contended for.
                const int id = job * kEach + i + 1;
                const CommissionedNode node =
                    Node("N" + std::to_string(id), static_cast<std::uint8_t>(id), 1, planned ? planned->node : 0);
                const auto recorded = store.AddNodeAtFreeAddress(node, 1, {});
                if (!recorded)
                    refusals[job].push_back(node.name + ": " + recorded.Error());
            }
        });
    for (std::thread& commission : commissions)
        commission.join();

    EXPECT_EQ(refusals, std::vector<std::vector<std::string>>(2));
    std::set<int> addresses;
    // insert reports false for a number already in the set, which would mean two nodes at one
    // address. The count afterwards shows that no record was lost either.
    for (const CommissionedNode& node : Nodes())
        EXPECT_TRUE(addresses.insert(node.node).second) << "two nodes at node " << node.node;
    EXPECT_EQ(addresses.size(), 2u * kEach);
}

TEST_F(NetworkStoreTest, ReadOnlyFileFailsWithAMessageNamingIt)
{
    // Root is not held back by the file's mode, so the opening would succeed and the test would
    // say nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    // The store is closed before the mode changes, because a connection that is already open keeps
    // its right to write.
    m_store.reset();
    chmod(Path().c_str(), 0400);

    const auto store = NetworkStore::Open(Path());

    ASSERT_FALSE(store);
    EXPECT_NE(store.Error().find("'" + Path() + "'"), std::string::npos) << store.Error();
}

// A change that leaves the file a valid database but puts an impossible address in a record, and
// the read that must notice it.
struct DamagedRecord {
    const char* name;
    const char* sql; // run on a store holding 'Office' at subnet 5 node 4
    std::function<Expected<void>(NetworkStore&)> read;
    const char* why; // part of the message
};

void PrintTo(const DamagedRecord& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", why " << PrintedValue(c.why) << "}";
}

// This and the next two give the rows one function type for a look-up by name, a full listing and
// the host's address, so that the range check is tested on each way of reading.
Expected<void> ReadByName(NetworkStore& store) { return Read(store.FindNode("Office")); }

Expected<void> ReadAllNodes(NetworkStore& store) { return Read(store.Nodes()); }

Expected<void> ReadHostAddress(NetworkStore& store) { return Read(store.HostAddress()); }

class NetworkStoreReadsADamagedRecord : public NetworkStoreTest, public ::testing::WithParamInterface<DamagedRecord> {};

// An address out of range would wrap around to another node's when sent to (subnet 282 is
// 26 as a byte); it is refused as damage instead.
TEST_P(NetworkStoreReadsADamagedRecord, AsADamagedStore)
{
    Add(Node("Office", 1, 5, 4));
    // Changed through a separate connection while m_store stays open, so the store has to notice
    // damage that arrives after it was opened.
    RunSql(Path(), GetParam().sql);

    const auto read = GetParam().read(*m_store);

    ASSERT_FALSE(read);
    EXPECT_EQ(read.Kind(), ErrorKind::DamagedStore);
    const std::string error = read.Error();
    EXPECT_NE(error.find("'" + Path() + "' is damaged"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

// Cut down to a byte, -231 would become 25 and 282 would become 26, both valid subnets. 4294967301
// is 2 to the power of 32 plus 5, so cut down to 32 bits it would be the correct subnet 5. The
// value must therefore be checked at its full width, and the message must show the number as
// stored.
INSTANTIATE_TEST_SUITE_P(
    , NetworkStoreReadsADamagedRecord,
    ::testing::Values(DamagedRecord{"NegativeSubnet", "UPDATE nodes SET subnet = -231", ReadByName,
                                    "the node 'Office' is recorded at subnet -231 node 4"},
                      DamagedRecord{"SubnetAbove255", "UPDATE nodes SET subnet = 282", ReadAllNodes,
                                    "the node 'Office' is recorded at subnet 282 node 4"},
                      DamagedRecord{"NodeZero", "UPDATE nodes SET node = 0", ReadByName, "recorded at subnet 5 node 0"},
                      DamagedRecord{"NodeAbove127", "UPDATE nodes SET node = 132", ReadAllNodes,
                                    "recorded at subnet 5 node 132"},
                      DamagedRecord{"SubnetBeyondAnInt", "UPDATE nodes SET subnet = 4294967301", ReadByName,
                                    "recorded at subnet 4294967301 node 4"},
                      DamagedRecord{"HostAtSubnet300Node0", "UPDATE host SET subnet = 300, node = 0", ReadHostAddress,
                                    "the host's address is subnet 300 node 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Changes the copy of name in the index of the node names, so that a look-up by name no
// longer finds the record, which still holds it.
void DamageNameIndex(const std::string& path, const std::string& name)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // sqlite_autoindex_nodes_1 is the name SQLite gives the first index it creates by itself for a
    // key or unique column of nodes. Its root page and the page size tell where in the file the
    // index lies.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                 "WHERE name = 'sqlite_autoindex_nodes_1'",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::size_t page = static_cast<std::size_t>(sqlite3_column_int(statement, 0));
    const std::size_t pageSize = static_cast<std::size_t>(sqlite3_column_int(statement, 1));
    // The statement has to be finalized before the close, which otherwise fails and leaves the
    // connection open while the file is rewritten below.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::string bytes = FileBytes(path);
    // SQLite counts pages from 1, so page 5 with 4096-byte pages starts at offset 16384. Starting
    // the search there skips copies of the name on earlier pages.
    const std::size_t at = bytes.find(name, (page - 1) * pageSize);
    // A hit past the end of the page would be some other copy, perhaps the record itself, and a
    // name not found gives npos; both stop here. The index must be small enough to fit on its root
    // page.
    ASSERT_LT(at, page * pageSize) << "the name is in its index page";
    // "room-1" becomes "room-X". The length stays the same, so the page remains well formed and
    // SQLite reads it without complaint; just the content no longer matches the record.
    bytes[at + name.size() - 1] = 'X';
    WriteFile(path, bytes);
}

TEST_F(NetworkStoreTest, ANameIndexThatHidesANodeIsDamageNotAMissingName)
{
    Add(Node("room-1", 1, 5, 4));
    Add(Node("room-2", 2, 5, 5));
    // The file is about to be changed byte by byte, so it has to be closed first: changes still in
    // the write-ahead log would not be in the bytes read.
    m_store.reset();
    DamageNameIndex(Path(), "room-1");
    auto opening = NetworkStore::OpenWithoutCreating(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);
    // The index has no "room-1" any more, although the record does. Answering "no such node" would
    // let a caller commission the name again, so a failed look-up must be told apart from a
    // damaged index.
    const auto found = store->FindNode("room-1");

    ASSERT_FALSE(found);
    EXPECT_NE(found.Error().find("'" + Path() + "' is damaged (the index of the nodes does not match"),
              std::string::npos)
        << found.Error();
    // A listing still finds both records in the table itself, yet it must fail once the damage is
    // known.
    EXPECT_FALSE(store->Nodes());
}

// Where a damaged index of the node names is met without a look-up by name: the first listing
// of a store opened while its write-ahead log was left behind (another connection holds it
// open here, as a process that ended without closing the store leaves its log), and a check
// asked for.
struct DamagedIndexMet {
    // The log makes the first listing check the index without being asked; without a log the row
    // asks for the check itself.
    const char* name;
    bool logLeftBehind;
    std::function<Expected<void>(NetworkStore&)> read;
};

void PrintTo(const DamagedIndexMet& c, std::ostream* out) { *out << c.name; }

class NetworkStoreMeetsADamagedIndex : public NetworkStoreTest,
                                       public ::testing::WithParamInterface<DamagedIndexMet> {};

TEST_P(NetworkStoreMeetsADamagedIndex, AsADamagedStore)
{
    const DamagedIndexMet& c = GetParam();
    Add(Node("room-1", 1, 5, 4));
    Add(Node("room-2", 2, 5, 5));
    m_store.reset();
    DamageNameIndex(Path(), "room-1");
    // Stays null in the row without a log, and sqlite3_close accepts null, so the close at the end
    // serves both rows.
    sqlite3* other = nullptr;
    if (c.logLeftBehind) {
        ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
        // sqlite3_open puts off reading the file, so a query is needed to bring the write-ahead
        // log into being. The line below makes sure that it exists, since the row would otherwise
        // test nothing.
        ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM nodes", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(std::filesystem::exists(Path() + "-wal"));
    }
    auto opening = NetworkStore::OpenWithoutCreating(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto store = std::move(*opening);

    const auto read = c.read(*store);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find("'" + Path() + "' is damaged (the index of the nodes does not match"),
              std::string::npos)
        << read.Error();
    EXPECT_FALSE(store->Nodes()) << "once found, the damage fails every listing";
    sqlite3_close(other);
}

INSTANTIATE_TEST_SUITE_P(, NetworkStoreMeetsADamagedIndex,
                         ::testing::Values(DamagedIndexMet{"ListingAfterAnUncleanClose", true,
                                                           [](NetworkStore& store) { return Read(store.Nodes()); }},
                                           DamagedIndexMet{
                                               "CheckAsked", false,
                                               [](NetworkStore& store) { return store.CheckNodeIndexes(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkStoreOpenWithoutCreating, AMissingOrEmptyFileReadsAsANewStoreAndStaysAsItWas)
{
    TempFolder folder;
    WriteFile(folder.File("empty.db"), "");
    // One path lies in a folder that does not exist, the other is a file of zero bytes. Neither
    // holds a store, and reading must not create one.
    for (const std::string& path : {folder.File("missing/network.db"), folder.File("empty.db")}) {
        auto opening = NetworkStore::OpenWithoutCreating(path);

        ASSERT_TRUE(opening) << opening.Error();
        auto store = std::move(*opening);
        EXPECT_EQ(Valued(store->HostAddress()), HostLonAddress{});
        EXPECT_EQ(Valued(store->Nodes()), std::vector<CommissionedNode>{});
        // Closed before looking at the disk, so that anything written on closing would show too.
        store.reset();
        // The expected value differs by path: the empty file must still be there and the missing
        // one must still be missing.
        EXPECT_EQ(std::filesystem::exists(path), path == folder.File("empty.db")) << path;
        EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
    }
    EXPECT_EQ(FileBytes(folder.File("empty.db")), "");
}

} // namespace

namespace {

const lon::NvConfig kAnswer{false, false, 0x3F10, lon::NvConfig::kAuthenticatedBit};

// What happens to the store after answers for both nodes are kept, and whether Office's may still
// be used afterwards.
struct NvConfigChange {
    const char* name;
    std::function<void(NetworkStore&)> change; // to a store holding 'Office' (1/10) and 'Hall' (1/11)
    bool kept;                                 // Office's answer is still there
};

void PrintTo(const NvConfigChange& c, std::ostream* out) { *out << c.name; }

// A failure here is recorded without stopping the change, so the checks on the answers still run.
void Forget(NetworkStore& store, const std::string& name)
{
    const auto removed = store.RemoveNode(name);
    EXPECT_TRUE(removed) << removed.Error();
}

void Record(NetworkStore& store, const CommissionedNode& node)
{
    const auto added = store.AddNode(node);
    EXPECT_TRUE(added) << added.Error();
}

class NetworkStoreKeepsNvConfig : public NetworkStoreTest, public ::testing::WithParamInterface<NvConfigChange> {};

// The answers belong to the device (its Neuron ID), not to its name or address.
TEST_P(NetworkStoreKeepsNvConfig, OfTheDeviceRecordedThere)
{
    Add(Node("Office", 1, 1, 10));
    Add(Node("Hall", 2, 1, 11));
    // The arguments are subnet, node and NV index. Both nodes keep an answer for the same index,
    // so a change that forgets too much shows in Hall's.
    m_store->KeepNvConfig(1, 10, 5, kAnswer);
    m_store->KeepNvConfig(1, 11, 5, kAnswer);

    GetParam().change(*m_store);

    auto opening = NetworkStore::Open(Path()); // as another process sees it
    ASSERT_TRUE(opening) << opening.Error();
    auto other = std::move(*opening);
    EXPECT_EQ(other->RecallNvConfig(1, 10, 5), GetParam().kept ? std::optional(kAnswer) : std::nullopt);
    EXPECT_EQ(other->RecallNvConfig(1, 11, 5), std::optional(kAnswer)) << "the other node's are kept";
    EXPECT_EQ(other->RecallNvConfig(1, 10, 6), std::nullopt) << "never asked";
}

// Commissioning drops the answers even for the same device, name and address, since its
// configuration may have changed with it. A new device with id 3 at 1/10 must not inherit what the
// old one answered. Forgetting NV 6 leaves the answer for NV 5 in place.
INSTANTIATE_TEST_SUITE_P(
    NetworkStore, NetworkStoreKeepsNvConfig,
    ::testing::Values(NvConfigChange{"Unchanged", [](NetworkStore&) {}, true},
                      NvConfigChange{"AnotherNvForgotten", [](NetworkStore& s) { s.ForgetNvConfig(1, 10, 6); }, true},
                      NvConfigChange{"Forgotten", [](NetworkStore& s) { s.ForgetNvConfig(1, 10, 5); }, false},
                      NvConfigChange{"NodeForgottenAndCommissionedAgain",
                                     [](NetworkStore& s) {
                                         Forget(s, "Office");
                                         Record(s, Node("Office", 1, 1, 10));
                                     },
                                     false},
                      NvConfigChange{"CommissionedAgain", [](NetworkStore& s) { Record(s, Node("Office", 1, 1, 10)); },
                                     false},
                      NvConfigChange{"ReplacedByAnotherDeviceUnderItsName",
                                     [](NetworkStore& s) {
                                         Forget(s, "Office");
                                         Record(s, Node("Office", 3, 1, 10));
                                     },
                                     false}),
    [](const ::testing::TestParamInfo<NvConfigChange>& info) { return info.param.name; });

// A store written before the answers were kept: it reads as before, forgets nodes, and keeps
// the first answer.
TEST_F(NetworkStoreTest, StoreWithoutNvConfigTableKeepsTheFirstAnswer)
{
    Add(Node("Office", 1, 1, 10));
    Add(Node("Hall", 2, 1, 11));
    m_store.reset();
    MakeUnversioned(Path(), "DROP TABLE nv_configs");
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    m_store = std::move(*opening);

    EXPECT_EQ(m_store->RecallNvConfig(1, 10, 5), std::nullopt);
    // There is nothing to forget here, and that must do no harm. Removing 'Hall' on the next line
    // also has to work with no answers kept.
    m_store->ForgetNvConfig(1, 10, 5);
    Forget(*m_store, "Hall");
    EXPECT_EQ(Nodes(), std::vector<CommissionedNode>{Node("Office", 1, 1, 10)});
    m_store->KeepNvConfig(1, 10, 5, kAnswer);
    EXPECT_EQ(m_store->RecallNvConfig(1, 10, 5), kAnswer);
}

TEST_F(NetworkStoreTest, NvConfigOfAnAddressWithoutANodeIsNotKept)
{
    // No node is recorded at 1/10, so there is no Neuron ID to keep the answer under and it is
    // dropped without an error. The node added afterwards must not find it.
    m_store->KeepNvConfig(1, 10, 5, kAnswer);
    Add(Node("Office", 1, 1, 10));
    EXPECT_EQ(m_store->RecallNvConfig(1, 10, 5), std::nullopt);
}

TEST_F(NetworkStoreTest, DamagedNvConfigIsAskedAgainNotTrusted)
{
    Add(Node("Office", 1, 1, 10));
    m_store->KeepNvConfig(1, 10, 5, kAnswer);
    // 70000 does not fit in 16 bits. Unlike a damaged address this is no error: the answer can be
    // had from the device again, so it reads as not kept.
    RunSql(Path(), "UPDATE nv_configs SET selector = 70000");
    EXPECT_EQ(m_store->RecallNvConfig(1, 10, 5), std::nullopt);
    EXPECT_TRUE(m_store->HostAddress()) << "the store itself is fine";
}

// The jobs of a profile command share one store from their threads, and commands in other
// processes share its file.
TEST_F(NetworkStoreTest, ThreadsAndProcessesKeepNvConfigAtOnce)
{
    Add(Node("Office", 1, 1, 10));
    auto opening = NetworkStore::Open(Path());
    ASSERT_TRUE(opening) << opening.Error();
    auto other = std::move(*opening);
    constexpr int kNvs = 20;
    std::vector<std::thread> jobs;
    for (int job = 0; job < 4; ++job)
        jobs.emplace_back([&, job] {
            // Jobs 0 and 2 share m_store, jobs 1 and 3 share the other connection. This covers
            // threads within one store and two connections to one file at the same time.
            NetworkStore& store = job % 2 ? *other : *m_store;
            // Each job has its own range, job 1 for example 20 to 39, so no answer is overwritten
            // and each of the 80 can be checked afterwards.
            for (int nv = job * kNvs; nv < (job + 1) * kNvs; ++nv) {
                store.KeepNvConfig(1, 10, nv, kAnswer);
                // The result is not looked at; the call is there to mix reads with the writes of
                // the other jobs.
                store.RecallNvConfig(1, 10, nv);
            }
        });
    for (std::thread& job : jobs)
        job.join();
    // KeepNvConfig reports no failure, so a write lost to a busy database would show up only here,
    // as a missing answer. Half of these were written through the other connection.
    for (int nv = 0; nv < 4 * kNvs; ++nv)
        EXPECT_EQ(m_store->RecallNvConfig(1, 10, nv), kAnswer) << "NV " << nv;
}

TEST(NetworkStoreOpenWithoutCreating, KeepingAnNvConfigLeavesAMissingOrEmptyFileAsItWas)
{
    TempFolder folder;
    WriteFile(folder.File("empty.db"), "");
    for (const std::string& path : {folder.File("missing/network.db"), folder.File("empty.db")}) {
        auto opening = NetworkStore::OpenWithoutCreating(path);
        ASSERT_TRUE(opening) << opening.Error();
        auto store = std::move(*opening);

        // There is no store to write to, so keeping and forgetting must do nothing, without an
        // error and without creating the file or its folder.
        store->KeepNvConfig(1, 10, 5, kAnswer);
        store->ForgetNvConfig(1, 10, 5);
        EXPECT_EQ(store->RecallNvConfig(1, 10, 5), std::nullopt);
        store.reset();
        EXPECT_EQ(std::filesystem::exists(path), path == folder.File("empty.db")) << path;
    }
    EXPECT_EQ(FileBytes(folder.File("empty.db")), "");
}

} // namespace
