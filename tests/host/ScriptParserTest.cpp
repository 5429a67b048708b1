#include "host/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Kind = ScriptCommandKind;

ScriptCommand Parsed(const std::string& line)
{
    const auto command = ScriptParser::ParseLine(line, 7);
    EXPECT_TRUE(command) << line << ": " << command.Error();
    if (!command)
        return ScriptCommand{};
    EXPECT_TRUE(command->has_value()) << line;
    return command->value_or(ScriptCommand{});
}

struct GoodLine {
    const char* line;
    Kind kind;
    std::vector<std::string> args;
};

void PrintTo(const GoodLine& c, std::ostream* out) { *out << c.line; }

class ScriptParserGoodLineTest : public testing::TestWithParam<GoodLine> {};

TEST_P(ScriptParserGoodLineTest, GivesKindAndArguments)
{
    ScriptCommand command = Parsed(GetParam().line);
    EXPECT_EQ(command.line, 7);
    EXPECT_EQ(command.kind, GetParam().kind);
    EXPECT_EQ(command.args, GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    , ScriptParserGoodLineTest,
    testing::Values(
        GoodLine{R"(node name "ROOM 12")", Kind::NodeName, {"ROOM 12"}},
        GoodLine{"node name-hex 524F4F4D", Kind::NodeNameHex, {"524F4F4D"}},
        GoodLine{"node set 30 C8", Kind::NodeSet, {"30", "C8"}}, GoodLine{"node fail 58", Kind::NodeFail, {"58"}},
        GoodLine{"node heal name", Kind::NodeHeal, {"name"}},
        GoodLine{"node fail-write 45", Kind::NodeFailWrite, {"45"}},
        GoodLine{"host offer read", Kind::HostOffer, {"read"}}, GoodLine{"open", Kind::Open, {}},
        GoodLine{R"(tab "Zone 1")", Kind::Tab, {"Zone 1"}}, GoodLine{R"(type 216 "12.5")", Kind::Type, {"216", "12.5"}},
        GoodLine{"check 208 1", Kind::Check, {"208", "1"}}, GoodLine{"click 224", Kind::Click, {"224"}},
        GoodLine{"wait 2000", Kind::Wait, {"2000"}}, GoodLine{"dump", Kind::Dump, {}}, GoodLine{"exit", Kind::Exit, {}},
        GoodLine{"about", Kind::About, {}}, GoodLine{"  \tclick\t 211   # press Read\r", Kind::Click, {"211"}},
        GoodLine{R"(tab "Common"# no blank needed before a comment)", Kind::Tab, {"Common"}},
        GoodLine{R"(type 219 "# is text here")", Kind::Type, {"219", "# is text here"}}));

TEST(ScriptParserTest, FillsTheTypedFields)
{
    ScriptCommand set = Parsed("node set 0 0bB8");
    EXPECT_EQ(set.nv, 0);
    EXPECT_EQ(set.bytes, (Bytes{0x0B, 0xB8}));

    ScriptCommand name = Parsed(R"(node name "say \"hi\" \\ ok")");
    EXPECT_EQ(name.text, R"(say "hi" \ ok)");
    EXPECT_EQ(name.bytes, Bytes(name.text.begin(), name.text.end()));

    EXPECT_EQ(Parsed(R"(node name "")").bytes, Bytes{});
    EXPECT_EQ(Parsed("node name-hex 41004200").bytes, (Bytes{0x41, 0x00, 0x42, 0x00}));

    ScriptCommand failName = Parsed("node fail name");
    EXPECT_TRUE(failName.nameTarget);
    ScriptCommand failNv = Parsed("node fail 61");
    EXPECT_FALSE(failNv.nameTarget);
    EXPECT_EQ(failNv.nv, 61);

    EXPECT_EQ(Parsed("host offer none").offer, InterfaceOffer::None);
    EXPECT_EQ(Parsed("host offer write").offer, InterfaceOffer::Write);

    ScriptCommand type = Parsed(R"(type 216 "")");
    EXPECT_EQ(type.id, 216);
    EXPECT_EQ(type.text, "");

    ScriptCommand check = Parsed("check 209 0");
    EXPECT_EQ(check.id, 209);
    EXPECT_EQ(check.value, 0);
    EXPECT_EQ(Parsed("check 209 1").value, 1);
    EXPECT_EQ(Parsed("wait 2147483647").value, 2147483647);
    EXPECT_EQ(Parsed("click 0065535").id, 65535);
}

TEST(ScriptParserTest, LimitsAreInclusive)
{
    EXPECT_EQ(Parsed("node set 61 " + std::string(62, 'F')).bytes.size(), 31u);
    EXPECT_EQ(Parsed("node name-hex " + std::string(100, '4')).bytes.size(), 50u);
    EXPECT_EQ(Parsed("node name \"" + std::string(50, 'x') + "\"").bytes.size(), 50u);
}

TEST(ScriptParserTest, BlankAndCommentLinesGiveNoCommand)
{
    for (const char* line : {"", "   ", "# a comment", "\t# indented comment", "\r"}) {
        const auto command = ScriptParser::ParseLine(line, 1);
        ASSERT_TRUE(command) << line << ": " << command.Error();
        EXPECT_FALSE(command->has_value()) << line;
    }
}

struct BadLine {
    std::string line;
    std::string message;
};

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.line; }

class ScriptParserBadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptParserBadLineTest, NamesTheLineAndTheFault)
{
    const auto command = ScriptParser::ParseLine(GetParam().line, 12);
    ASSERT_FALSE(command);
    EXPECT_EQ(command.Error(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    , ScriptParserBadLineTest,
    testing::Values(
        BadLine{"jump", R"(line 12: unknown command "jump")"}, BadLine{"Open", R"(line 12: unknown command "Open")"},
        BadLine{"node frob 1", R"(line 12: unknown command "node frob")"},
        BadLine{"host refuse read", R"(line 12: unknown command "host refuse")"},
        BadLine{"node", "line 12: node: missing command"},
        BadLine{R"("open")", R"(line 12: expected a command, not the text "open")"},
        BadLine{"open now", "line 12: open: extra argument now"},
        BadLine{R"(exit "x")", R"(line 12: exit: extra argument "x")"},
        BadLine{"node set 30", "line 12: node set: missing HEX"}, BadLine{"node set", "line 12: node set: missing NV"},
        BadLine{"node set 30 C8 00", "line 12: node set: extra argument 00"},
        BadLine{"node set 62 00", "line 12: node set: NV 62 is out of range 0 to 61"},
        BadLine{"node set 99999999999999999999 00",
                "line 12: node set: NV 99999999999999999999 is out of range 0 to 61"},
        BadLine{"node set -1 00", "line 12: node set: bad NV -1"},
        BadLine{"node set x 00", "line 12: node set: bad NV x"},
        BadLine{R"(node set "30" C8)", R"(line 12: node set: NV must not be quoted: "30")"},
        BadLine{"node set 30 C", "line 12: node set: bad hex C (an even number of hex digits)"},
        BadLine{"node set 30 0G", "line 12: node set: bad hex 0G (an even number of hex digits)"},
        BadLine{"node set 30 0x10", "line 12: node set: bad hex 0x10 (an even number of hex digits)"},
        BadLine{"node set 30 " + std::string(64, '0'),
                "line 12: node set: hex " + std::string(40, '0') + "... has 32 bytes, more than 31"},
        BadLine{"node name-hex " + std::string(102, '4'),
                "line 12: node name-hex: hex " + std::string(40, '4') + "... has 51 bytes, more than 50"},
        BadLine{std::string(1'000'000, 'x'), "line 12: unknown command \"" + std::string(40, 'x') + "...\""},
        BadLine{"node set 30 " + std::string(100'000, 'G'),
                "line 12: node set: bad hex " + std::string(40, 'G') + "... (an even number of hex digits)"},
        BadLine{"tab " + std::string(100'000, 'Z'),
                "line 12: tab: CAPTION must be a text in double quotes, not " + std::string(40, 'Z') + "..."},
        BadLine{"wait \x01\x1B[2J\xFF", R"(line 12: wait: bad MS \x01\x1B[2J\xFF (0 to 2147483647))"},
        BadLine{"node name \"A\\\x07\"", R"(line 12: bad escape \\x07 in a text)"},
        BadLine{"node name ROOM", "line 12: node name: TEXT must be a text in double quotes, not ROOM"},
        BadLine{"node name \"" + std::string(51, 'x') + "\"", "line 12: node name: the name is longer than 50 bytes"},
        BadLine{R"(node name "ROOM)", "line 12: unterminated quote"},
        BadLine{R"(node name "ROOM\")", "line 12: unterminated quote"},
        BadLine{R"(node name "A\nB")", R"(line 12: bad escape \n in a text)"},
        BadLine{R"(node name "A"B)", R"(line 12: missing blank after the text "A")"},
        BadLine{R"(node name A"B")", R"(line 12: quote inside the word A"B")"},
        BadLine{"node fail", "line 12: node fail: missing NV|name"},
        BadLine{"node heal names", "line 12: node heal: bad NV names"},
        BadLine{"node fail-write name", "line 12: node fail-write: bad NV name"},
        BadLine{"host offer", "line 12: host offer: missing both|read|write|none"},
        BadLine{"host offer all", "line 12: host offer: bad offer all (both, read, write or none)"},
        BadLine{"tab Zone", "line 12: tab: CAPTION must be a text in double quotes, not Zone"},
        BadLine{"type 216", "line 12: type: missing TEXT"},
        BadLine{R"(type x "1")", "line 12: type: bad ID x (0 to 65535)"},
        BadLine{"click 65536", "line 12: click: bad ID 65536 (0 to 65535)"},
        BadLine{"check 208 2", "line 12: check: bad check state 2 (0 or 1)"},
        BadLine{"check 208", "line 12: check: missing 0|1"}, BadLine{"wait", "line 12: wait: missing MS"},
        BadLine{"wait 2.5", "line 12: wait: bad MS 2.5 (0 to 2147483647)"},
        BadLine{"wait 2147483648", "line 12: wait: bad MS 2147483648 (0 to 2147483647)"}));

TEST(ScriptParserTest, ScriptGivesCommandsWithTheirLineNumbers)
{
    ScriptParseResult result = ScriptParser::Parse("# demo\r\nnode set 30 C8\r\n\r\nopen\n  tab \"Zone 1\"\nexit");
    ASSERT_TRUE(result.Ok()) << result.error;
    ASSERT_EQ(result.commands.size(), 4u);
    EXPECT_EQ(result.commands[0].line, 2);
    EXPECT_EQ(result.commands[1].line, 4);
    EXPECT_EQ(result.commands[2].line, 5);
    EXPECT_EQ(result.commands[2].text, "Zone 1");
    EXPECT_EQ(result.commands[3].line, 6);
    EXPECT_EQ(result.commands[3].kind, Kind::Exit);
}

TEST(ScriptParserTest, ScriptStopsAtTheFirstBadLine)
{
    ScriptParseResult result = ScriptParser::Parse("open\nclick 224\nwait soon\nexit\nbogus\n");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, "line 3: wait: bad MS soon (0 to 2147483647)");
    ASSERT_EQ(result.commands.size(), 2u);
    EXPECT_EQ(result.commands[1].kind, Kind::Click);
}

TEST(ScriptParserTest, EmptyScriptIsGood)
{
    ScriptParseResult result = ScriptParser::Parse("");
    EXPECT_TRUE(result.Ok());
    EXPECT_TRUE(result.commands.empty());
}

} // namespace
