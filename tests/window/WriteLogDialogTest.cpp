// The write-log dialog: the rows "zr3-host log" prints, filtered as it filters them, and its
// messages.
#include "host/window/dialogs/WriteLogDialog.h"
#include "host/writelog/WriteLog.h"
#include "tests/window/DialogFleet.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <sstream>

namespace {

// Each test starts from a fresh three-entry log written through WriteLog, then runs the dialog and
// the host command on the same path and compares what they give. The dialog works in the
// background, so a test waits for Busy() to turn false before it reads or types anything.
class WriteLogDialogTest : public DialogFleet {
protected:
    void SetUp() override
    {
        WriteLog log(LogPath("writes"));
        const char* times[] = {"2025-03-01T10:00:00.000Z", "2025-03-02T10:00:00.000Z", "2025-03-03T10:00:00.000Z"};
        for (int i = 0; i < 3; ++i) {
            WriteLogEntry entry;
            entry.time = times[i];
            entry.event = WriteLogEntry::WriteEvent;
            // The nodes alternate 0, 1, 0, so a node filter and a date filter each pick a
            // different subset.
            entry.node = NodeName(i % 2);
            entry.neuronId = "05 33 00 00 0A 0" + std::to_string(i % 2);
            entry.command = "nv";
            entry.nv = 24;
            entry.before = std::vector<BYTE>{0x01, 0xF4};
            // The cast is needed because 0x58 + i is an int, which braces would refuse to narrow;
            // the entries send 0258, 0259 and 025A.
            entry.sent = {0x02, static_cast<BYTE>(0x58 + i)};
            ASSERT_TRUE(log.Append(entry)) << log.Problem();
        }
    }

    // The table's rows as the command's lines.
    static std::string Lines(WriteLogDialog& dialog)
    {
        auto* table = Find<QTableWidget>(dialog, "logTable");
        std::string lines;
        for (int row = 0; row < table->rowCount(); ++row) {
            // Cells are joined by two spaces without padding, so the comparison with the command's
            // output is exact to the character; an empty table gives an empty string.
            for (int column = 0; column < table->columnCount(); ++column)
                lines += (column == 0 ? "" : "  ") + table->item(row, column)->text().toStdString();
            lines += "\n";
        }
        return lines;
    }
    static std::string Message(WriteLogDialog& dialog)
    {
        return Find<QLabel>(dialog, "messageLabel")->text().toStdString();
    }
};

TEST_F(WriteLogDialogTest, ShowsTheRowsTheCommandPrintsFilteredAsItFilters)
{
    struct Case {
        std::string node;
        std::string since;
        std::size_t rows;
    };
    // The second case matches in spite of its capitals. A bare date includes its own day:
    // 2025-03-02 keeps the second and third entries, and adding room-00 leaves the third.
    const std::vector<Case> cases{{"", "", 3}, {"ROOM-01", "", 1}, {"", "2025-03-02", 2}, {"room-00", "2025-03-02", 1}};
    WriteLogDialog dialog(Options(LogPath("writes")));
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    for (const Case& row : cases) {
        // One dialog serves all cases, so both fields are set each time, even to empty; otherwise
        // ROOM-01 would still filter the third case.
        Find<QLineEdit>(dialog, "nodeEdit")->setText(QString::fromStdString(row.node));
        Find<QLineEdit>(dialog, "sinceEdit")->setText(QString::fromStdString(row.since));
        Find<QPushButton>(dialog, "showButton")->click();
        ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
        std::vector<std::string> words{"log"};
        if (!row.node.empty())
            words.insert(words.end(), {"--node", row.node});
        if (!row.since.empty())
            words.insert(words.end(), {"--since", row.since});
        const HostRun command = Host(words, LogPath("writes"));
        ASSERT_EQ(command.exitStatus, 0) << command.err;
        EXPECT_EQ(Lines(dialog), command.out) << row.node << " " << row.since;
        // The fixed count catches a filter that is wrong in the same way on both sides.
        EXPECT_EQ(Find<QTableWidget>(dialog, "logTable")->rowCount(), static_cast<int>(row.rows));
        EXPECT_EQ(Message(dialog), "");
    }
}

TEST_F(WriteLogDialogTest, SaysWhatTheCommandSays)
{
    // SetUp writes only "writes", so this log does not exist. The dialog is given a node and the
    // command none, yet the message must be the same.
    WriteLogDialog missing(Options(LogPath("missing")), NodeName(0));
    ASSERT_TRUE(WaitFor([&] { return !missing.Busy(); }));
    const HostRun nothing = Host({"log"}, LogPath("missing"));
    // The label holds the bare message; the program's prefix and the newline belong to the command
    // line.
    EXPECT_EQ("zr3-host: " + Message(missing) + "\n", nothing.err);

    WriteLogDialog dialog(Options(LogPath("writes")));
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    Find<QLineEdit>(dialog, "sinceEdit")->setText("yesterday");
    Find<QPushButton>(dialog, "showButton")->click();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Busy(); }));
    const HostRun command = Host({"log", "--since", "yesterday"}, LogPath("writes"));
    EXPECT_EQ(command.exitStatus, 2);
    EXPECT_EQ("zr3-host: " + Message(dialog) + "\n", command.err);
}

} // namespace
