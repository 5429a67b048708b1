// The apply dialog on simulated nodes on loopback: the same write log and summary as
// "zr3-host profile apply" on the same nodes, its progress while it runs, and Cancel.
#include "host/window/dialogs/ApplyProfileDialog.h"
#include "tests/lon/LonStoreSubnets.h"
#include "tests/window/DialogFleet.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {
using testing::HasSubstr;

constexpr int kNodes = 4;

class ApplyProfileDialogOnLoopback : public DialogFleet {
protected:
    void SetUp() override
    {
        StartFleet(lonstore::kApplyDialogSubnet, kNodes);
        for (int i = 0; i < kNodes; ++i) {
            const HostRun saved = Host({"profile", "save", "--node", NodeName(i), Saved(i)}, "");
            ASSERT_EQ(saved.exitStatus, 0) << saved.err;
        }
    }
    std::string Saved(int node) const { return m_folder.File(NodeName(node) + ".json"); }

    // Brings the nodes back to what they held at the start.
    void Restore(const std::vector<int>& nodes)
    {
        for (int i : nodes)
            ASSERT_LE(Host({"profile", "apply", Saved(i), "--node", NodeName(i)}, LogPath("restore")).exitStatus, 1);
    }

    static void Start(ApplyProfileDialog& dialog, const std::string& profile, int jobs)
    {
        Find<QLineEdit>(dialog, "fileEdit")->setText(QString::fromStdString(profile));
        Find<QSpinBox>(dialog, "jobsSpin")->setValue(jobs);
        Find<QPushButton>(dialog, "applyButton")->click();
    }
    static std::string Text(ApplyProfileDialog& dialog, const char* name)
    {
        if (auto* label = dialog.findChild<QLabel*>(name))
            return label->text().toStdString();
        return Find<QPlainTextEdit>(dialog, name)->toPlainText().toStdString();
    }
};

TEST_F(ApplyProfileDialogOnLoopback, WritesWhatTheCommandWritesAndSaysWhatItSays)
{
    const std::vector<std::string> nodes{NodeName(1), NodeName(2), NodeName(3)};
    const HostRun command =
        Host({"profile", "apply", Saved(0), "--node", nodes[0], "--node", nodes[1], "--node", nodes[2], "--jobs", "2"},
             LogPath("command"));
    ASSERT_EQ(command.exitStatus, 0) << command.err;
    ASSERT_THAT(command.out, HasSubstr("3 nodes, 3 changed")) << "the nodes start with other values";
    Restore({1, 2, 3});

    ApplyProfileDialog dialog(Options(LogPath("dialog")), nodes);
    Start(dialog, Saved(0), 2);
    EXPECT_TRUE(dialog.Busy());
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));

    EXPECT_EQ(Text(dialog, "summaryText"), command.out + command.err);
    EXPECT_EQ(Text(dialog, "doneLabel"), "3");
    EXPECT_EQ(Text(dialog, "failedLabel"), "0");
    EXPECT_EQ(Text(dialog, "leftLabel"), "0");
    EXPECT_EQ(Text(dialog, "countsLabel"), "3/3 nodes, 0 failed");
    // Two jobs take the nodes in either order: the lines of each node are the command's.
    auto dialogLines = LogLinesWithoutTimes(LogPath("dialog"));
    auto commandLines = LogLinesWithoutTimes(LogPath("command"));
    std::sort(dialogLines.begin(), dialogLines.end());
    std::sort(commandLines.begin(), commandLines.end());
    EXPECT_EQ(dialogLines, commandLines);
    EXPECT_FALSE(dialogLines.empty());
}

TEST_F(ApplyProfileDialogOnLoopback, CancelLetsTheNodeInProgressFinishThenSummarises)
{
    const std::vector<std::string> nodes{NodeName(1), NodeName(2), NodeName(3)};
    ApplyProfileDialog dialog(Options(LogPath("dialog")), nodes);
    Start(dialog, Saved(0), 1);
    Find<QPushButton>(dialog, "cancelButton")->click();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));

    const std::string summary = Text(dialog, "summaryText");
    EXPECT_THAT(summary, HasSubstr("3 nodes,"));
    EXPECT_THAT(summary, HasSubstr("were not run. The same command with --resume goes on with them."));
    EXPECT_EQ(Find<QPushButton>(dialog, "cancelButton")->text().toStdString(), "Close");
    int results = 0;
    for (const std::string& line : LogLinesWithoutTimes(LogPath("dialog")))
        results += line.find("\"apply-result\"") != std::string::npos ? 1 : 0;
    EXPECT_LE(results, 1) << "one job finishes at most the node it is on";
}

TEST_F(ApplyProfileDialogOnLoopback, AProfileThatCannotBeReadIsRefusedInTheCommandsWords)
{
    ApplyProfileDialog dialog(Options(LogPath("dialog")), {NodeName(1)});
    Start(dialog, m_folder.File("missing.json"), 1);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    const HostRun command =
        Host({"profile", "apply", m_folder.File("missing.json"), "--node", NodeName(1)}, LogPath("command"));
    EXPECT_EQ(command.exitStatus, 1);
    EXPECT_EQ(Text(dialog, "summaryText"), command.err);
}

} // namespace
