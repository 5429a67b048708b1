// The profile dialogs on simulated nodes on loopback: apply with the same write log and
// summary as "zr3-host profile apply" on the same nodes, its progress while it runs, and
// Cancel; compare with the differences "profile diff" finds.
#include "host/window/dialogs/ApplyProfileDialog.h"
#include "host/window/dialogs/CompareProfileDialog.h"
#include "host/window/dialogs/SaveProfileDialog.h"
#include "tests/support/SubnetLease.h"
#include "tests/window/DialogFleet.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {
using testing::HasSubstr;

constexpr int kNodes = 4;

// Two jobs finish the nodes in either order.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

class ProfileDialogsOnLoopback : public DialogFleet {
protected:
    void SetUp() override
    {
        StartFleet(loopback::OwnSubnet(), kNodes);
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

    static void Start(QDialog& dialog, const std::string& profile, int jobs)
    {
        Find<QLineEdit>(dialog, "fileEdit")->setText(QString::fromStdString(profile));
        if (auto* spin = dialog.findChild<QSpinBox*>("jobsSpin"))
            spin->setValue(jobs);
        const char* button = dialog.findChild<QPushButton*>("applyButton") ? "applyButton"
            : dialog.findChild<QPushButton*>("saveButton")                 ? "saveButton"
                                                                           : "compareButton";
        Find<QPushButton>(dialog, button)->click();
    }
    // The requests the rooms have answered: every answer they sent but those to a repeat (the
    // fleet loses nothing, so a repeat is a retry whose answer was late).
    std::uint64_t RequestsAnswered()
    {
        std::uint64_t repeats = 0;
        for (int i = 0; i < kNodes; ++i)
            (*m_simulator)->WithNode(i, [&](lon::SimulatedLonNode& node) { repeats += node.Count().repeatsAnswered; });
        return (*m_simulator)->Sent() - repeats;
    }
    static std::string Text(QDialog& dialog, const char* name)
    {
        if (auto* label = dialog.findChild<QLabel*>(name))
            return label->text().toStdString();
        return Find<QPlainTextEdit>(dialog, name)->toPlainText().toStdString();
    }
};

TEST_F(ProfileDialogsOnLoopback, WritesWhatTheCommandWritesAndSaysWhatItSays)
{
    const std::vector<std::string> nodes{NodeName(1), NodeName(2), NodeName(3)};
    const HostRun command =
        Host({"profile", "apply", Saved(0), "--node", nodes[0], "--node", nodes[1], "--node", nodes[2], "--jobs", "2"},
             LogPath("command"));
    ASSERT_EQ(command.exitStatus, 0) << command.err;
    ASSERT_THAT(command.out, HasSubstr("3 nodes, 3 changed")) << "the nodes start with other values";
    Restore({1, 2, 3});
    // The first run left the nodes' NV configuration answers in the store; the dialog's traffic
    // is compared with a second run's, which finds them there as the dialog does.
    const std::uint64_t beforeSecondRun = RequestsAnswered();
    const HostRun again =
        Host({"profile", "apply", Saved(0), "--node", nodes[0], "--node", nodes[1], "--node", nodes[2], "--jobs", "2"},
             LogPath("again"));
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    const std::uint64_t commandRequests = RequestsAnswered() - beforeSecondRun;
    Restore({1, 2, 3});

    const std::uint64_t beforeDialog = RequestsAnswered();
    ApplyProfileDialog dialog(Options(LogPath("dialog")), nodes);
    Start(dialog, Saved(0), 2);
    EXPECT_TRUE(dialog.Busy());
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    EXPECT_EQ(RequestsAnswered() - beforeDialog, commandRequests) << "the dialog's traffic is the command's";
    EXPECT_GT(commandRequests, 0u);

    EXPECT_EQ(SortedLines(Text(dialog, "summaryText")), SortedLines(command.out + command.err));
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

TEST_F(ProfileDialogsOnLoopback, CancelLetsTheNodeInProgressFinishThenSummarises)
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

TEST_F(ProfileDialogsOnLoopback, AProfileThatCannotBeReadIsRefusedInTheCommandsWords)
{
    ApplyProfileDialog dialog(Options(LogPath("dialog")), {NodeName(1)});
    Start(dialog, m_folder.File("missing.json"), 1);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    const HostRun command =
        Host({"profile", "apply", m_folder.File("missing.json"), "--node", NodeName(1)}, LogPath("command"));
    EXPECT_EQ(command.exitStatus, 1);
    EXPECT_EQ(Text(dialog, "summaryText"), command.err);
}

// Each difference "profile diff" prints is a row, and a node that matches says so.
TEST_F(ProfileDialogsOnLoopback, CompareShowsTheDifferencesTheCommandFinds)
{
    const std::vector<std::string> nodes{NodeName(0), NodeName(1), NodeName(2)};
    const HostRun command =
        Host({"profile", "diff", Saved(0), "--node", nodes[0], "--node", nodes[1], "--node", nodes[2]}, "");
    ASSERT_EQ(command.exitStatus, 1) << command.err;

    CompareProfileDialog dialog(Options(LogPath("dialog")), nodes);
    Start(dialog, Saved(0), 1);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    auto* table = Find<QTableWidget>(dialog, "differencesTable");
    std::map<std::string, int> differing;
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto cell = [&](int column) { return table->item(row, column)->text().toStdString(); };
        if (cell(0) == nodes[0]) {
            EXPECT_EQ(cell(1), "matches");
            continue;
        }
        ++differing[cell(0)];
        EXPECT_THAT(command.out, HasSubstr(cell(1))) << "field";
        EXPECT_THAT(command.out, HasSubstr(cell(2))) << "profile value";
        EXPECT_THAT(command.out, HasSubstr(cell(3))) << "node value";
    }
    ASSERT_EQ(differing.size(), 2u) << command.out;
    for (const auto& [node, fields] : differing)
        EXPECT_THAT(command.out, HasSubstr(node + ": " + std::to_string(fields) + " fields differ"));
    EXPECT_EQ(Text(dialog, "messageLabel"), command.err);
    EXPECT_FALSE(std::filesystem::exists(LogPath("dialog"))) << "a comparison writes nothing";
}

// The dialog's file holds what the command's does (but the time it was saved), and a file that
// cannot be written is refused in the command's words.
TEST_F(ProfileDialogsOnLoopback, SaveWritesTheCommandsProfileAndSaysWhatItSays)
{
    const std::string file = m_folder.File("dialog.json");
    SaveProfileDialog dialog(Options(LogPath("dialog")), NodeName(1));
    Start(dialog, file, 1);
    EXPECT_TRUE(dialog.Busy());
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    const HostRun command = Host({"profile", "save", "--node", NodeName(1), file}, "");
    ASSERT_EQ(command.exitStatus, 0) << command.err;
    EXPECT_EQ(Text(dialog, "messageLabel") + "\n", command.out + command.err);
    const auto withoutTime = [](const std::string& path) {
        auto profile = nlohmann::json::parse(std::ifstream(path));
        profile.erase("saved_at");
        return profile;
    };
    const nlohmann::json dialogProfile = withoutTime(file);
    ASSERT_EQ(Host({"profile", "save", "--node", NodeName(1), m_folder.File("command.json")}, "").exitStatus, 0);
    EXPECT_EQ(dialogProfile, withoutTime(m_folder.File("command.json")));

    const std::string nowhere = m_folder.File("missing/dialog.json");
    Start(dialog, nowhere, 1);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    const HostRun refused = Host({"profile", "save", "--node", NodeName(1), nowhere}, "");
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(Text(dialog, "messageLabel") + "\n", refused.err);
}

// A node holding a value no profile can hold: the dialog saves nothing and says what the
// command says, and with its --partial box checked saves the other fields as the command does.
TEST_F(ProfileDialogsOnLoopback, SaveThatMustLeaveAFieldOutWritesNothingUnlessTold)
{
    (*m_simulator)->WithNode(1, [](lon::SimulatedLonNode& node) {
        const BYTE above100Percent[] = {0xFF};
        ASSERT_TRUE(node.Room().SetValue(54, above100Percent));
    });
    const std::string file = m_folder.File("dialog.json");
    SaveProfileDialog dialog(Options(LogPath("dialog")), NodeName(1));
    Start(dialog, file, 1);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    const HostRun refused = Host({"profile", "save", "--node", NodeName(1), file}, "");
    ASSERT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr("no profile was written"));
    EXPECT_EQ(Text(dialog, "messageLabel") + "\n", refused.err);
    EXPECT_FALSE(std::filesystem::exists(file));

    Find<QCheckBox>(dialog, "partialCheck")->setChecked(true);
    Start(dialog, file, 1);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    EXPECT_TRUE(std::filesystem::exists(file));
    const HostRun partial = Host({"profile", "save", "--node", NodeName(1), "--partial", file}, "");
    ASSERT_EQ(partial.exitStatus, 0) << partial.err;
    EXPECT_EQ(Text(dialog, "messageLabel") + "\n", partial.out + partial.err);
}

} // namespace
