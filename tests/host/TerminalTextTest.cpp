// Text from outside on its way to a terminal: which characters pass as they are and how the
// others are written, in a message, through the standard streams' buffer and in JSON Lines.
#include "host/base/TerminalText.h"
#include "host/base/EscapingStreamBuffer.h"
#include "host/listing/JsonLine.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace {

// The texts are std::string, not const char*, because one case holds a NUL: it passes the length
// 7, and a plain literal would end after the c.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;
};

// GoogleTest finds this overload by the argument's namespace, so it must stay beside EscapeCase.
// Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", text " << PrintedValue(c.text) << "}";
}

class TerminalEscapedText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalEscapedText, WritesWhatTheTerminalWouldActOnAsHex)
{
    const EscapeCase& c = GetParam();

    EXPECT_EQ(TerminalEscaped(c.text), c.shown);
    // A text is shown faithfully exactly when escaping leaves it unchanged, so one table serves
    // both functions. This does not hold for a newline, which is why that has its own test below.
    EXPECT_EQ(ShownFaithfully(c.text), c.shown == c.text);
}

// Escaping goes by character but is written byte by byte: C2 9B is valid UTF-8 for the control
// U+009B and becomes \xC2\x9B, while C2 A0, the first character past that range, passes. In a
// broken sequence only the stray bytes are escaped: E2 80 z C3 keeps its z. A backslash passes as
// it is, so the typed text \x41 comes out unchanged.
INSTANTIATE_TEST_SUITE_P(
    , TerminalEscapedText,
    ::testing::Values(
        EscapeCase{"PrintableAscii", "room 2.14 \\x41", "room 2.14 \\x41"},
        EscapeCase{"Utf8OfTwoThreeAndFourBytes", "B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x92\xA1",
                   "B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x92\xA1"},
        EscapeCase{"TitleAndClearScreen", "\x1B]0;OWNED\a\x1B[2J", "\\x1B]0;OWNED\\x07\\x1B[2J"},
        EscapeCase{"TabCarriageReturnAndNul", std::string("a\tb\rc\0d", 7), "a\\x09b\\x0Dc\\x00d"},
        EscapeCase{"Delete", "a\x7F", "a\\x7F"}, EscapeCase{"C1CsiAsUtf8", "a\xC2\x9BK", "a\\xC2\\x9BK"},
        EscapeCase{"C1NextLine", "a\xC2\x85", "a\\xC2\\x85"},
        EscapeCase{"FirstCharacterPastC1", "\xC2\xA0", "\xC2\xA0"}, EscapeCase{"RawCsiByte", "a\x9BK", "a\\x9BK"},
        EscapeCase{"RightToLeftOverride", "report\xE2\x80\xAEtxt.exe", "report\\xE2\\x80\\xAEtxt.exe"},
        EscapeCase{"OtherBidiControls",
                   "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
                   "\\xE2\\x80\\xAA\\xE2\\x80\\xAB\\xE2\\x80\\xAC\\xE2\\x80\\xAD"
                   "\\xE2\\x81\\xA6\\xE2\\x81\\xA7\\xE2\\x81\\xA8\\xE2\\x81\\xA9"},
        EscapeCase{"BidiMarks", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C"},
        EscapeCase{"LoneContinuationAndBytesThatLeadNothing", "\x80\xC0\xC1\xF5\xFF", "\\x80\\xC0\\xC1\\xF5\\xFF"},
        EscapeCase{"OverlongSlash", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
        EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        EscapeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        EscapeCase{"CharacterCutShortByAnother", "\xE2\x80z\xC3", "\\xE2\\x80z\\xC3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalEscapedNewline, StaysInTextButNotInAFaithfulLine)
{
    EXPECT_EQ(TerminalEscaped("one\ntwo"), "one\ntwo");
    EXPECT_FALSE(ShownFaithfully("one\ntwo"));
}

// The standard streams' buffer, in front of a string's.
class EscapingStreamBufferTest : public ::testing::Test {
protected:
    // The order of these members matters: each is built with the address of the one before it, and
    // they are destroyed in reverse, so the stream goes before its buffer and the buffer before
    // its target.
    std::stringbuf m_target;
    EscapingStreamBuffer m_escaping{&m_target};
    std::ostream m_out{&m_escaping};
};

TEST_F(EscapingStreamBufferTest, JoinsACharacterWrittenInTwoPiecesAndEscapesTheRest)
{
    // C3 ends the first write and BC begins the second. Judged alone, each would be escaped as a
    // stray byte; the buffer has to hold C3 back until BC completes the character.
    m_out << "B\xC3"
          << "\xBCro " << '\x1B' << "[2J\n";
    m_out.flush();

    EXPECT_EQ(m_target.str(), "B\xC3\xBCro \\x1B[2J\n");
}

TEST_F(EscapingStreamBufferTest, LetsTheProgramsOwnControlSequencesThrough)
{
    // The same kind of bytes takes two routes. Through WriteTerminalControl they arrive raw,
    // through << they are escaped, and the two must keep their order in the target.
    WriteTerminalControl(m_out, "\r");
    m_out << "3/10 nodes\r\x1B[K";
    WriteTerminalControl(m_out, "\x1B[K");
    m_out.flush();

    EXPECT_EQ(m_target.str(), "\r3/10 nodes\\x0D\\x1B[K\x1B[K");
}

TEST_F(EscapingStreamBufferTest, EndsACharacterThatAFlushCutShort)
{
    // At the flush E2 80 still lacks its third byte. It is written as hex then, not held for
    // later, and the b that follows is an ordinary character.
    m_out << "a\xE2\x80" << std::flush << "b";
    m_out.flush();

    EXPECT_EQ(m_target.str(), "a\\xE2\\x80b");
}

TEST(TerminalSafeJson, WritesTheCharactersAsJsonEscapesOfTheSameText)
{
    const std::string text = "a\x7F\xC2\x9B\xE2\x80\xAE\xC3\xBC";
    const std::string json = nlohmann::json{{"name", text}}.dump();

    const std::string safe = TerminalSafeJson(json);

    EXPECT_EQ(safe, "{\"name\":\"a\\u007f\\u009b\\u202e\xC3\xBC\"}");
    EXPECT_EQ(nlohmann::json::parse(safe)["name"], text);
}

TEST(JsonLine, GivesTheBytesOfATextThatIsNoUtf8AsHex)
{
    const std::string name = "hall \xFF\x1B[2J";

    // FF can't stand in a JSON string, so name has U+FFFD in its place and name_hex keeps the
    // original bytes. The escape character is valid UTF-8 and survives parsing; state is valid too
    // and gets no hex key.
    const std::string line = JsonLine({{"name", name}, {"state", "commissioned"}});

    // A newline would make this false, so the line comes without one.
    EXPECT_TRUE(ShownFaithfully(line)) << line;
    const auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["name"], "hall \xEF\xBF\xBD\x1B[2J");
    EXPECT_EQ(parsed["name_hex"], "68616C6C20FF1B5B324A");
    EXPECT_FALSE(parsed.contains("state_hex"));
}

} // namespace
