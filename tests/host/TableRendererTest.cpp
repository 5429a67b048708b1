// The one table renderer: text padded and cut to the terminal, CSV a spreadsheet reads back,
// JSON Lines that keep a name's bytes; and no cutting where standard output is no terminal.
#include "host/listing/TableRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

ResultTable Rooms()
{
    ResultTable table({{"NAME", "name", 0, true}, {"STATE", "state", 12}, {"NOTE", "note"}});
    table.AddRow({"room-1", "answers", "lobby"});
    table.AddRow({"Floor 1 / Room 1.01", "no", ""});
    return table;
}

struct TextCase {
    const char* what;
    TextLayout layout;
    const char* expected;
};

class TableText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TableText, PadsColumnsTwoBlanksApartAndCutsLinesToTheTerminal)
{
    EXPECT_EQ(TableRenderer::Text(Rooms(), GetParam().layout), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TableText,
                         ::testing::Values(
                             // The widest cell sets a column's width, a minimum widens a narrower one, the last
                             // column is not padded, and a row whose last cell is empty ends without blanks.
                             TextCase{"no terminal",
                                      {0, 0},
                                      "NAME                 STATE         NOTE\n"
                                      "room-1               answers       lobby\n"
                                      "Floor 1 / Room 1.01  no\n"},
                             TextCase{"indented",
                                      {2, 0},
                                      "  NAME                 STATE         NOTE\n"
                                      "  room-1               answers       lobby\n"
                                      "  Floor 1 / Room 1.01  no\n"},
                             // The column that may shrink gives up width first, down to 16 characters, its cells cut;
                             // then the line is cut.
                             TextCase{"narrow terminal",
                                      {0, 37},
                                      "NAME              STATE         NOTE\n"
                                      "room-1            answers       lobby\n"
                                      "Floor 1 / Room …  no\n"},
                             TextCase{"very narrow terminal",
                                      {0, 30},
                                      "NAME              STATE      …\n"
                                      "room-1            answers    …\n"
                                      "Floor 1 / Room …  no\n"},
                             TextCase{"wide terminal",
                                      {0, 200},
                                      "NAME                 STATE         NOTE\n"
                                      "room-1               answers       lobby\n"
                                      "Floor 1 / Room 1.01  no\n"}),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 c = c == ' ' ? '_' : c;
                             return name;
                         });

// Piped, a column is as wide as its widest cell in bytes, as it always was; on a terminal the
// columns line up as shown, a character a column.
TEST(TableRenderer, OnATerminalColumnsAlignByCharacters)
{
    ResultTable table({{"NAME", "name"}, {"STATE", "state"}});
    table.AddRow({"Raum S\xC3\xBC"
                  "d",
                  "no"});
    table.AddRow({"room-1", "yes"});
    EXPECT_EQ(TableRenderer::Text(table, {0, 0}),
              "NAME       STATE\n"
              "Raum S\xC3\xBC"
              "d  no\n"
              "room-1     yes\n");
    EXPECT_EQ(TableRenderer::Text(table, {0, 80}),
              "NAME      STATE\n"
              "Raum S\xC3\xBC"
              "d  no\n"
              "room-1    yes\n");
}

TEST(TableRenderer, TextOfAnEmptyTableIsItsHeading)
{
    EXPECT_EQ(TableRenderer::Text(ResultTable({{"NAME", "name"}, {"STATE", "state"}})), "NAME  STATE\n");
}

TEST(TableRenderer, CsvHasTheKeysAsHeaderAndQuotesWhatWouldBeLost)
{
    ResultTable table({{"NAME", "name"}, {"NOTE", "note"}});
    table.AddRow({"room 2,15 \"east\"", " padded"});
    table.AddRow({"#7", "plain"});
    table.AddRow({"room-1", ""});
    EXPECT_EQ(TableRenderer::Csv(table),
              "name,note\n"
              "\"room 2,15 \"\"east\"\"\",\" padded\"\n"
              "\"#7\",plain\n"
              "room-1,\n");
}

TEST(TableRenderer, JsonLinesAreAnObjectARowWithTheBytesOfNamesThatAreNoUtf8)
{
    ResultTable table({{"NAME", "name"}, {"STATE", "state"}});
    table.AddRow({"Raum S\xFC"
                  "d",
                  "answers"});
    table.AddRow({"room\x1B]0;x\x07", "no"});
    EXPECT_EQ(TableRenderer::JsonLines(table),
              "{\"name\":\"Raum S\xEF\xBF\xBD"
              "d\",\"name_hex\":\"5261756D2053FC64\",\"state\":\"answers\"}\n"
              "{\"name\":\"room\\u001b]0;x\\u0007\",\"state\":\"no\"}\n");
    EXPECT_EQ(TableRenderer::JsonLines(ResultTable(std::vector<TableColumn>{{"NAME", "name"}})), "");
}

// Every row has a cell a column, whenever the column was added: JSON has each key on each line.
TEST(TableRenderer, AColumnAddedAfterRowsGivesThemAnEmptyCell)
{
    ResultTable table(std::vector<TableColumn>{{"NAME", "name"}});
    table.AddRow({"room-1"});
    table.AddColumn({"ANSWERS", "answers"});
    table.AddRow({"room-2", "yes", "a cell past the columns"});
    EXPECT_EQ(TableRenderer::JsonLines(table),
              "{\"answers\":\"\",\"name\":\"room-1\"}\n"
              "{\"answers\":\"yes\",\"name\":\"room-2\"}\n");
    EXPECT_EQ(TableRenderer::Csv(table), "name,answers\nroom-1,\nroom-2,yes\n");
}

TEST(TableRenderer, RenderedTakesTheFormatAsked)
{
    EXPECT_EQ(TableRenderer::Rendered(Rooms(), TableFormat::Csv), TableRenderer::Csv(Rooms()));
    EXPECT_EQ(TableRenderer::Rendered(Rooms(), TableFormat::JsonLines), TableRenderer::JsonLines(Rooms()));
    EXPECT_EQ(TableRenderer::Rendered(Rooms(), TableFormat::Text, 30), TableRenderer::Text(Rooms(), {0, 30}));
}

// Piped or redirected, a listing keeps every byte: COLUMNS counts only on a terminal.
TEST(TableRenderer, StandardOutputThatIsNoTerminalHasNoWidthWhateverColumnsSays)
{
    ::setenv("COLUMNS", "20", 1);
    EXPECT_EQ(TableRenderer::StandardOutputColumns(), isatty(STDOUT_FILENO) ? 20u : 0u);
    ::unsetenv("COLUMNS");
}

} // namespace
