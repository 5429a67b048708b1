#include "host/script/HostCommandRunner.h"

#include "host/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

class HostCommandRunnerTest : public testing::Test {
protected:
    bool Run(const std::string& line)
    {
        const auto command = ScriptParser::ParseLine(line, 1);
        EXPECT_TRUE(command && command->has_value()) << (command ? "no command" : command.Error());
        return command && *command && runner.Apply(**command);
    }

    LONG ReadRc(LONG nv)
    {
        BYTE buffer[32];
        LONG copied = 0;
        return node.Read(nv, buffer, 31, copied);
    }

    LONG ReadNameRc()
    {
        BYTE buffer[50];
        LONG copied = 0;
        return node.ReadName(buffer, 50, copied);
    }

    SimulatedNode node;
    HostCommandRunner runner{&node};
};

TEST_F(HostCommandRunnerTest, SetsNameAndValues)
{
    EXPECT_TRUE(Run(R"(node name "Office 3")"));
    EXPECT_EQ(node.Name(), (Bytes{'O', 'f', 'f', 'i', 'c', 'e', ' ', '3'}));
    EXPECT_TRUE(Run("node name-hex 4100FF"));
    EXPECT_EQ(node.Name(), (Bytes{0x41, 0x00, 0xFF}));
    EXPECT_TRUE(Run("node set 30 C80102"));
    EXPECT_EQ(node.Value(30), (Bytes{0xC8, 0x01, 0x02}));
}

TEST_F(HostCommandRunnerTest, FailAndHealReadsOfAnNvOrTheName)
{
    EXPECT_TRUE(Run("node fail 58"));
    EXPECT_TRUE(Run("node fail name"));
    EXPECT_NE(ReadRc(58), 0);
    EXPECT_EQ(ReadRc(59), 0);
    EXPECT_NE(ReadNameRc(), 0);

    EXPECT_TRUE(Run("node heal 58"));
    EXPECT_EQ(ReadRc(58), 0);
    EXPECT_NE(ReadNameRc(), 0);
    EXPECT_TRUE(Run("node heal name"));
    EXPECT_EQ(ReadNameRc(), 0);
}

TEST_F(HostCommandRunnerTest, FailWriteRefusesWritesOnly)
{
    EXPECT_TRUE(Run("node fail-write 55"));
    const BYTE data[] = {0x28};
    EXPECT_NE(node.Write(55, data, 1), 0);
    EXPECT_EQ(ReadRc(55), 0);
    EXPECT_EQ(node.Write(54, data, 1), 0);
}

TEST_F(HostCommandRunnerTest, KeepsTheLastOffer)
{
    EXPECT_EQ(runner.Offer(), InterfaceOffer::Both);
    EXPECT_TRUE(Run("host offer none"));
    EXPECT_TRUE(Run("host offer write"));
    EXPECT_EQ(runner.Offer(), InterfaceOffer::Write);
}

TEST_F(HostCommandRunnerTest, LeavesSheetCommandsAlone)
{
    for (const char* line : {"open", "tab \"Lux\"", "click 224", "wait 2000", "dump", "exit", "about"}) {
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_FALSE(HostCommandRunner::IsHostCommand((*ScriptParser::ParseLine(line, 1))->kind)) << line;
    }
    EXPECT_TRUE(HostCommandRunner::IsHostCommand(ScriptCommandKind::HostOffer));
    EXPECT_TRUE(HostCommandRunner::IsHostCommand(ScriptCommandKind::NodeFailWrite));
}

} // namespace
