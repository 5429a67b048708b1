#include "pages/EntryReading.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct EntryCase {
    std::string text;
    EntryVerdict verdict;
    double value;
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << "{text " << PrintedValue(c.text) << ", verdict " << PrintedValue(c.verdict) << ", value "
         << PrintedValue(c.value) << "}";
}

class EntryReadingTest : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryReadingTest, ReadsOnlyWholeDecimalNumbersWithinTheRange)
{
    const EntryCase& c = GetParam();
    const EntryReading reading = ReadEntry(c.text, -128.0, 127.0);
    EXPECT_EQ(reading.verdict, c.verdict) << '"' << c.text << '"';
    if (c.verdict == EntryVerdict::Accepted) {
        EXPECT_DOUBLE_EQ(reading.value, c.value) << '"' << c.text << '"';
    }
}

constexpr auto Accepted = EntryVerdict::Accepted;
constexpr auto Empty = EntryVerdict::Empty;
constexpr auto NotANumber = EntryVerdict::NotANumber;
constexpr auto OutOfRange = EntryVerdict::OutOfRange;

INSTANTIATE_TEST_SUITE_P(
    , EntryReadingTest,
    testing::Values(EntryCase{"12.5", Accepted, 12.5}, EntryCase{"  7 ", Accepted, 7},
                    EntryCase{"\t-5\t", Accepted, -5}, EntryCase{"+3", Accepted, 3}, EntryCase{".5", Accepted, 0.5},
                    EntryCase{"5.", Accepted, 5}, EntryCase{"1e2", Accepted, 100}, EntryCase{"25E-1", Accepted, 2.5},
                    EntryCase{"1e-999", Accepted, 0}, EntryCase{"127", Accepted, 127},
                    EntryCase{"-128", Accepted, -128}, EntryCase{"", Empty, 0}, EntryCase{"   ", Empty, 0},
                    EntryCase{"abc", NotANumber, 0}, EntryCase{"1,5", NotANumber, 0}, EntryCase{"12abc", NotANumber, 0},
                    EntryCase{"inf", NotANumber, 0}, EntryCase{"nan", NotANumber, 0}, EntryCase{"-", NotANumber, 0},
                    EntryCase{".", NotANumber, 0}, EntryCase{"e5", NotANumber, 0}, EntryCase{"1e", NotANumber, 0},
                    EntryCase{"1e+", NotANumber, 0}, EntryCase{"0x10", NotANumber, 0}, EntryCase{"1 2", NotANumber, 0},
                    EntryCase{"--1", NotANumber, 0}, EntryCase{"1\n", NotANumber, 0},
                    EntryCase{"127.01", OutOfRange, 0}, EntryCase{"-128.5", OutOfRange, 0},
                    EntryCase{"1e999", OutOfRange, 0}, EntryCase{"-1e999", OutOfRange, 0}));

TEST(EntryReadingLocaleTest, ThePointSeparatesDecimalsWhateverTheLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const EntryReading point = ReadEntry("2.5", 0, 10);
    const EntryReading comma = ReadEntry("2,5", 0, 10);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(point.verdict, EntryVerdict::Accepted);
    EXPECT_DOUBLE_EQ(point.value, 2.5);
    EXPECT_EQ(comma.verdict, EntryVerdict::NotANumber);
}

} // namespace
