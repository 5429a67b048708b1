// The NV dialog on simulated nodes on loopback: it lists, fetches and updates as
// "zr3-host nv" does, with the same write log, and shows the command's messages.
#include "host/window/dialogs/NvDialog.h"
#include "tests/support/SubnetLease.h"
#include "tests/window/DialogFleet.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using testing::HasSubstr;

// Drives the dialog through its widgets, found by object name, and reads the results from its
// labels.
class NvDialogOnLoopback : public DialogFleet {
protected:
    // Chooses the NV as typed, gives the new value (empty: none) and presses the button.
    void Press(NvDialog& dialog, const char* button, const QString& nv, const QString& hex = {})
    {
        // Sets the text without picking a list entry, so a name, an index or something the list
        // lacks can be given.
        Find<QComboBox>(dialog, "nvSelector")->setEditText(nv);
        // Set on each press, so a value from the press before does not linger.
        Find<QLineEdit>(dialog, "valueEdit")->setText(hex);
        Find<QPushButton>(dialog, button)->click();
        // The labels are read only after the work has ended. On a timeout the ASSERT leaves Press
        // alone, and the test goes on.
        ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    }
    static std::string Shown(NvDialog& dialog, const char* label)
    {
        return Find<QLabel>(dialog, label)->text().toStdString();
    }
};

TEST_F(NvDialogOnLoopback, ListsFetchesAndUpdatesAsTheCommandDoesWithTheSameWriteLog)
{
    StartFleet(loopback::OwnSubnet(), 1);
    const std::string node = NodeName(0);
    const HostRun listed = Host({"nv", node}, LogPath("command"));
    ASSERT_EQ(listed.exitStatus, 0) << listed.err;
    const HostRun updated = Host({"nv", node, "24", "02 58"}, LogPath("command"));
    ASSERT_EQ(updated.exitStatus, 0) << updated.err;
    // Puts 01F4 back so the dialog starts from the value the command met. It logs to a file of its
    // own, which keeps these lines out of the comparison below.
    ASSERT_EQ(Host({"nv", node, "24", "01F4"}, LogPath("restore")).exitStatus, 0);

    NvDialog dialog(Options(LogPath("dialog")), node);
    EXPECT_TRUE(dialog.Busy()) << "the node is asked in the background";
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    auto* selector = Find<QComboBox>(dialog, "nvSelector");
    ASSERT_EQ(selector->count(), 62) << Shown(dialog, "messageLabel");
    // 0x01F4 is 500, the Lux shown, which also confirms that the restore took effect.
    EXPECT_EQ(selector->itemText(24).toStdString(), "24  nviZone1MaintainedLux  input  01F4  500 Lux  Zone 1");
    EXPECT_THAT(listed.out, HasSubstr("nviZone1MaintainedLux"));

    // The fetch names the NV and the update below gives its index, so both ways of choosing are
    // covered.
    Press(dialog, "fetchButton", "nviZone1MaintainedLux");
    EXPECT_EQ(Shown(dialog, "valueLabel"), "01F4") << Shown(dialog, "messageLabel");
    Press(dialog, "updateButton", "24", "02 58");
    // The command's output ends in a newline that the label does not have.
    EXPECT_EQ(Shown(dialog, "valueLabel") + "\n", updated.out) << "the value read back";
    EXPECT_EQ(Shown(dialog, "messageLabel"), "");

    // Compared in order, without sorting, as a single node is worked on one step at a time.
    EXPECT_EQ(LogLinesWithoutTimes(LogPath("dialog")), LogLinesWithoutTimes(LogPath("command")));
    // Guards against two empty logs passing as equal, and shows that listing and fetching add no
    // lines.
    EXPECT_EQ(LogLinesWithoutTimes(LogPath("dialog")).size(), 2u) << "an intent and its write";
}

// Each refusal in the command's own words, before anything is sent where the command sends
// nothing.
TEST_F(NvDialogOnLoopback, SaysWhatTheCommandSays)
{
    StartFleet(loopback::OwnSubnet(), 1);
    const std::string node = NodeName(0);
    NvDialog dialog(Options(LogPath("dialog")), node);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    struct Case {
        const char* button;
        QString nv;
        QString hex;
        std::vector<std::string> command;
    };
    // Each row pairs what is typed in the dialog with the same request as command words: a name in
    // lower case without its prefix, an index, and values such as three bytes for an NV that held
    // two, or text that is not hex.
    const std::vector<Case> cases{
        {"fetchButton", "maintainedlux", "", {"nv", node, "maintainedlux"}},
        {"fetchButton", "99", "", {"nv", node, "99"}},
        {"updateButton", "24", "0258FF", {"nv", node, "24", "0258FF"}},
        {"updateButton", "4", "01", {"nv", node, "4", "01"}},
        {"updateButton", "24", "xyz", {"nv", node, "24", "xyz"}},
    };
    // One dialog serves all rows, so each press must replace the message of the row before.
    for (const Case& row : cases) {
        Press(dialog, row.button, row.nv, row.hex);
        const HostRun command = Host(row.command, LogPath("command"));
        EXPECT_NE(command.exitStatus, 0);
        // The label need only be part of the command's error text, which may hold more around it.
        EXPECT_THAT(command.err, HasSubstr(Shown(dialog, "messageLabel"))) << row.nv.toStdString();
        // An empty label would be a substring of any text and pass the check above.
        EXPECT_FALSE(Shown(dialog, "messageLabel").empty()) << row.nv.toStdString();
    }
    // Both logs have gathered the lines of all rows by now, so one comparison covers them.
    EXPECT_EQ(LogLinesWithoutTimes(LogPath("dialog")), LogLinesWithoutTimes(LogPath("command")));
}

} // namespace
