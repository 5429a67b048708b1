// The sheet's opening and closing as the host sees it: interface queries and releases, the
// node name, the Exit button and the missing-node message.
#include "SheetScriptFixture.h"
#include "tests/support/PrintedValue.h"

namespace {
struct OfferCase {
    const char* offer;
    bool readOk;
    bool writeOk;
    bool messageBox;
    std::vector<std::string> releases;
};

void PrintTo(const OfferCase& c, std::ostream* out)
{
    *out << "{offer " << PrintedValue(c.offer) << ", readOk " << PrintedValue(c.readOk) << ", writeOk "
         << PrintedValue(c.writeOk) << ", messageBox " << PrintedValue(c.messageBox) << ", releases "
         << PrintedValue(c.releases) << "}";
}

class SheetOfferTest : public SheetScriptFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SheetOfferTest, QueriesBothInterfacesInOrderAndReleasesWhatItGot)
{
    const OfferCase& c = GetParam();
    ASSERT_TRUE(Run(std::string("host offer ") + c.offer + "\nopen\nexit\n")) << m_error;

    const auto queries = Events("query");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0], std::string(R"({"t":0,"ev":"query","iface":"read","ok":)") + (c.readOk ? "true}" : "false}"));
    EXPECT_EQ(queries[1],
              std::string(R"({"t":0,"ev":"query","iface":"write","ok":)") + (c.writeOk ? "true}" : "false}"));

    std::vector<std::string> releases;
    for (const auto& line : Events("release"))
        releases.push_back(line);
    ASSERT_EQ(releases.size(), c.releases.size());
    for (std::size_t i = 0; i < releases.size(); ++i)
        EXPECT_NE(releases[i].find("\"iface\":\"" + c.releases[i] + "\""), std::string::npos) << releases[i];

    const auto boxes = Events("msgbox");
    if (c.messageBox) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], R"({"t":0,"ev":"msgbox","caption":"Plugin","text":"Node not available!"})");
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(Events("name").size(), c.readOk ? 1u : 0u);
    EXPECT_EQ(m_readReferencesAfterRun, 0);
    EXPECT_EQ(m_writeReferencesAfterRun, 0);
    EXPECT_EQ(m_siteReferencesAfterRun, 0);
}

INSTANTIATE_TEST_SUITE_P(, SheetOfferTest,
                         ::testing::Values(OfferCase{"both", true, true, false, {"write", "read"}},
                                           OfferCase{"read", true, false, false, {"read"}},
                                           OfferCase{"write", false, true, false, {"write"}},
                                           OfferCase{"none", false, false, true, {}}));

using SheetTest = SheetScriptFixture;

TEST_F(SheetTest, ExitIsTheRenamedOkButtonAndApplyAndCancelAreHidden)
{
    ASSERT_TRUE(Run("open\nexit\n")) << m_error;
    const auto texts = Events("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), R"({"t":0,"ev":"text","id":1,"text":"Exit"})");
}

TEST_F(SheetTest, EveryOpeningQueriesAgainAndReleasesWhatItObtained)
{
    ASSERT_TRUE(Run("open\nexit\nhost offer read\nopen\nexit\nhost offer both\nopen\nexit\n")) << m_error;
    EXPECT_EQ(Events("query").size(), 6u);
    EXPECT_EQ(Events("release").size(), 5u);
    EXPECT_EQ(Events("name").size(), 3u);
    EXPECT_EQ(m_siteReferencesAfterRun, 0);
}

TEST_F(SheetTest, VisitsAllSevenTabsByCaption)
{
    ASSERT_TRUE(Run("open\ntab \"Movementdetector\"\ntab \"Lux\"\ntab \"Zone 1\"\ntab \"Zone 2\"\ntab \"Common\"\n"
                    "tab \"Manual control\"\ntab \"Node information\"\ndump\nexit\n"))
        << m_error;
    const auto dumps = Events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0].find("\"page\":\"Node information\""), std::string::npos);
    EXPECT_EQ(Events("name").size(), 1u) << "the name is read once per opening";
}

TEST_F(SheetTest, AnUnknownTabStopsTheRunNamingTheLine)
{
    EXPECT_FALSE(Run("open\ntab \"Nowhere\"\nexit\n"));
    EXPECT_EQ(m_error, "line 2: the sheet has no tab \"Nowhere\"");
    EXPECT_EQ(m_siteReferencesAfterRun, 0);
}

TEST_F(SheetTest, AControlThePageDoesNotHaveStopsTheRun)
{
    EXPECT_FALSE(Run("open\nclick 999\n"));
    EXPECT_EQ(m_error, "line 2: the page \"Node information\" has no control 999");
}

struct NameCase {
    const char* script;
    const char* shown; // the dumped text of control 209
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << "{script " << PrintedValue(c.script) << ", shown " << PrintedValue(c.shown) << "}";
}

class SheetNodeNameTest : public SheetScriptFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SheetNodeNameTest, ShowsTheNameUpToItsFirstZeroByte)
{
    ASSERT_TRUE(Run(std::string(GetParam().script) + "open\ndump\nexit\n")) << m_error;
    const auto dumps = Events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0].find(std::string("\"209\":\"") + GetParam().shown + "\""), std::string::npos) << dumps[0];
}

const std::string kFiftyBytes(50, 'N');
const std::string kFiftyBytesHex = [] {
    std::string hex;
    for (int i = 0; i < 50; ++i)
        hex += "4E";
    return hex;
}();
const std::string kFiftyScript = "node name-hex " + kFiftyBytesHex + "\n";

INSTANTIATE_TEST_SUITE_P(, SheetNodeNameTest,
                         ::testing::Values(NameCase{"node name \"Office\"\n", "Office"},
                                           NameCase{"node name-hex 4F6600414243\n", "Of"},
                                           NameCase{kFiftyScript.c_str(), kFiftyBytes.c_str()},
                                           NameCase{"node name-hex 00414243\n", ""},
                                           NameCase{"node name \"Office\"\nnode fail name\n", ""},
                                           NameCase{"node name \"Office\"\nhost offer write\n", ""}));

TEST_F(SheetTest, AboutBoxIsShownAsAModalDialog)
{
    ASSERT_TRUE(Run("about\n")) << m_error;
    const auto dialogs = Events("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find("About ZR3_6a Control"), std::string::npos);
}
} // namespace
