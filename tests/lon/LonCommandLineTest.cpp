// zr3-host's command line for the network commands, the --node and --network options, and
// their usage errors.
#include "host/options/HostOptions.h"
#include "tests/support/Argv.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The word lists leave out the program name and start at the command or at an option before it.
// The result carries either the options or an error text, so one helper serves both the accepting
// and the refusing suite. The Argv is destroyed on return, before a caller looks at the result, so
// the options must not point into storage that the Argv owns.
Expected<HostOptions> Parse(const std::vector<std::string>& words)
{
    Argv argv(words);
    return ParseHostOptions(argv.Count(), argv.Values());
}

// One command line that must parse, with the expectations on its result. The name becomes the last
// part of the test's name, so it has to be unique within the table and, by GoogleTest's rules,
// made of letters, digits and underscores.
struct Accepted {
    const char* name;
    std::vector<std::string> words;
    // Runs only after the parse has succeeded. It returns void, which GoogleTest requires of a
    // function that uses an ASSERT macro, as the zero-length domain case does.
    std::function<void(const HostOptions&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Accepted. Without it a failing case would be shown as raw bytes. The check is left out because a
// std::function has no readable form.
void PrintTo(const Accepted& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << "}";
}

// The fixture holds no state. It exists to tie the parameter type to a suite name, and each table
// entry runs as a test of its own.
class LonCommandLineAccepts : public ::testing::TestWithParam<Accepted> {};

// One body serves the whole accepting table: parse the words, stop if they were refused, then hand
// the options to the case's own check.
TEST_P(LonCommandLineAccepts, Words)
{
    const auto options = Parse(GetParam().words);

    // This has to be fatal, since the next statement dereferences the result. On failure the
    // parser's own message is printed, which tells which rule refused the words.
    ASSERT_TRUE(options) << options.Error();
    // A fatal assertion inside the check leaves only the check and not this body, so anything
    // added after this call would still run.
    GetParam().check(*options);
}

// The bytes expected from the hex text "1234" in the NvUpdate case: two digits make one byte, in
// the order written. It lives at namespace scope so that a lambda without captures can use it.
const std::vector<BYTE> kValue{0x12, 0x34};

// The prefix is empty, so a case is named like LonCommandLineAccepts.Words/Wink, with the last
// part taken from the entry by the lambda at the end of the table. A second instantiation of this
// fixture would need a prefix of its own, because the macro builds its function names from prefix
// and fixture.
INSTANTIATE_TEST_SUITE_P(, LonCommandLineAccepts,
                         ::
                             testing::Values(Accepted{"DiscoverWithDefaults",
                                                      {"lon", "discover"},
                                                      [](const HostOptions& o) {
                                                          // A two-word command is stored as a single string
                                                          // with one space between the words, whereas nv is
                                                          // stored as the one word.
                                                          EXPECT_EQ(o.command, "lon discover");
                                                          // The default listening time of discover, in
                                                          // milliseconds. Commission with --service-pin fills
                                                          // the same field with a different default, so the
                                                          // default depends on the command.
                                                          EXPECT_EQ(o.listenMs, 3000);
                                                          // An empty string here means that no --to was given,
                                                          // unlike the optional fields, which test false when
                                                          // they are missing.
                                                          EXPECT_EQ(o.to, "");
                                                      }},
                                             Accepted{"DiscoverForAWhileFromOneAddress",
                                                      {"lon", "discover", "--seconds", "10", "--to", "127.0.201.5"},
                                                      [](const HostOptions& o) {
                                                          // The option is given in seconds and stored in
                                                          // milliseconds: 10 becomes 10 * 1000 = 10000.
                                                          // Fractions are taken as well, so 0.25 becomes 250
                                                          // in the next case.
                                                          EXPECT_EQ(o.listenMs, 10000);
                                                          EXPECT_EQ(o.to, "127.0.201.5");
                                                      }},
                                             Accepted{"DiscoverForPartOfASecond",
                                                      {"lon", "discover", "--seconds", "0.25"},
                                                      [](const HostOptions& o) { EXPECT_EQ(o.listenMs, 250); }},
                                             Accepted{"CommissionOnTheNextFreeAddress",
                                                      {"lon", "commission", "02fc00000001", "--name", "Room 1"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_EQ(o.command, "lon commission");
                                                          // Twelve hex digits make six bytes, and the
                                                          // lower-case "fc" reads as 0xFC. The bytes are
                                                          // spelled out here, so this case does not lean on
                                                          // NeuronId::Parse. The extra parentheses keep the
                                                          // macro from splitting its arguments at the commas
                                                          // inside the braces.
                                                          EXPECT_EQ(
                                                              o.neuronId,
                                                              (lon::NeuronId{{0x02, 0xFC, 0x00, 0x00, 0x00, 0x01}}));
                                                          // The name arrives as one word with a space in it
                                                          // and has to stay whole.
                                                          EXPECT_EQ(o.name, "Room 1");
                                                          // Without --subnet and --node both numbers stay
                                                          // unset instead of becoming 0, so later code can
                                                          // tell "not given" from a chosen address.
                                                          EXPECT_FALSE(o.subnet);
                                                          EXPECT_FALSE(o.nodeNumber);
                                                      }},
                                             Accepted{"CommissionAtAGivenAddress",
                                                      {"lon", "commission", "--name", "R", "02:FC:00:00:00:01",
                                                       "--subnet", "255", "--node", "127", "--to", "10.0.0.9"},
                                                      [](const HostOptions& o) {
                                                          // 255 and 127 are the top of the two ranges; the
                                                          // refusing table has 0 as a subnet and 128 as a node
                                                          // just outside them. This case also puts the Neuron
                                                          // ID between options and writes it with colons, and
                                                          // both are accepted.
                                                          EXPECT_EQ(o.subnet, 255);
                                                          EXPECT_EQ(o.nodeNumber, 127);
                                                          EXPECT_EQ(o.to, "10.0.0.9");
                                                          // For commission, --node is a number and goes to
                                                          // nodeNumber, so the text field node must stay
                                                          // empty. With open and run the same option fills
                                                          // node instead.
                                                          EXPECT_EQ(o.node, "");
                                                      }},
                                             Accepted{"AddressShown",
                                                      {"lon", "address"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_EQ(o.command, "lon address");
                                                          // The bare command sets neither value. That is how a
                                                          // plain request to show the address can be told from
                                                          // one that changes it.
                                                          EXPECT_FALSE(o.domain);
                                                          // Unset is a state of its own here: "--ip derived"
                                                          // gives a value that is present but empty, so the
                                                          // two must not be merged.
                                                          EXPECT_FALSE(o.ip);
                                                      }},
                                             Accepted{"AddressSet",
                                                      {"lon", "address", "--domain", "0A", "--subnet", "2", "--node",
                                                       "3", "--ip", "10.0.0.1"},
                                                      [](const HostOptions& o) {
                                                          // The right-hand side uses the domain type's own
                                                          // parser, so the case checks that the option's text
                                                          // reaches the field and not how the hex is decoded.
                                                          EXPECT_EQ(o.domain, lon::Domain::Parse("0A"));
                                                          EXPECT_EQ(o.subnet, 2);
                                                          // As with commission, --node means a node number
                                                          // under this command.
                                                          EXPECT_EQ(o.nodeNumber, 3);
                                                          EXPECT_EQ(o.ip, "10.0.0.1");
                                                      }},
                                             Accepted{"AddressOnDomainOfLengthZeroSendingFromTheDerivedIp",
                                                      {"lon", "address", "--domain", "", "--ip", "derived"},
                                                      [](const HostOptions& o) {
                                                          // An empty --domain value is a real domain of length
                                                          // zero and not a missing option. The assertion is
                                                          // fatal because the next line dereferences the
                                                          // field.
                                                          ASSERT_TRUE(o.domain);
                                                          EXPECT_EQ(o.domain->Length(), 0u);
                                                          // The word "derived" is stored as a present, empty
                                                          // string, not as the text itself. Any other value
                                                          // has to be an IPv4 address, as the refused "10.1"
                                                          // shows.
                                                          EXPECT_EQ(o.ip, "");
                                                      }},
                                             Accepted{"AddressTimerSet",
                                                      {"lon", "address", "--timeout", "3072", "--retries", "0"},
                                                      [](const HostOptions& o) {
                                                          // 3072 is the longest timer accepted, as 3073 is
                                                          // refused. Unlike --seconds, this option is already
                                                          // in milliseconds and is not scaled.
                                                          EXPECT_EQ(o.timeoutMs, 3072);
                                                          // Zero retries is a valid choice and must survive as
                                                          // a set value, not be mistaken for an option that
                                                          // was left out.
                                                          EXPECT_EQ(o.retries, 0);
                                                      }},
                                             Accepted{"TimerForOneRun",
                                                      {"nv", "Room", "24", "--timeout", "16", "--retries", "15"},
                                                      [](const HostOptions& o) {
                                                          // Both options are given, so nothing is taken from
                                                          // the default settings passed as the second
                                                          // argument. 16 is the shortest timer and 15 the
                                                          // highest retry count accepted; 15 and 16
                                                          // respectively are refused.
                                                          EXPECT_EQ(
                                                              TransactionSettingsFor(o, {}),
                                                              (lon::TransactionSettings{lon::Milliseconds{16}, 15}));
                                                      }},
                                             Accepted{
                                                 "StoredTimerWhereNoneIsGiven",
                                                 {"nodes", "--check", "--retries", "5"},
                                                 [](const HostOptions& o) {
                                                     // The timer has to stay unset when only --retries is
                                                     // given, because that is what lets the stored one
                                                     // through below.
                                                     EXPECT_FALSE(o.timeoutMs);
                                                     const lon::TransactionSettings stored{lon::Milliseconds{200}, 1};
                                                     // Each setting is chosen separately. The stored pair
                                                     // is 200 ms and 1 retry, the command line gives only
                                                     // 5 retries, and the result is 200 ms with 5
                                                     // retries.
                                                     EXPECT_EQ(TransactionSettingsFor(o, stored),
                                                               (lon::TransactionSettings{lon::Milliseconds{200}, 5}));
                                                 }},
                                             Accepted{"Forget",
                                                      {"lon", "forget", "Room 1"},
                                                      [](const HostOptions& o) { EXPECT_EQ(o.argument, "Room 1"); }},
                                             Accepted{"Nodes",
                                                      {"nodes"},
                                                      [](const HostOptions& o) { EXPECT_FALSE(o.check); }},
                                             Accepted{"NodeNames",
                                                      {"--network", "/n.db", "nodes", "--names"},
                                                      [](const HostOptions& o) {
                                                          // With nodes, --names is a flag without a value,
                                                          // while commission reads the next word after it as a
                                                          // file. The refusing table holds the other side:
                                                          // "nodes --names rooms.txt" fails on the extra word.
                                                          EXPECT_TRUE(o.namesOnly);
                                                          // Here --network stands before the command, and in
                                                          // the NodesChecked case after it; both places must
                                                          // give the same field.
                                                          EXPECT_EQ(o.network, "/n.db");
                                                      }},
                                             Accepted{"NodesAsAPlan",
                                                      {"nodes", "--csv"},
                                                      [](const HostOptions& o) { EXPECT_TRUE(o.csv); }},
                                             Accepted{"NodesChecked",
                                                      {"nodes", "--check", "--network", "/n.db"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_TRUE(o.check);
                                                          EXPECT_EQ(o.network, "/n.db");
                                                      }},
               Accepted{"NvByName",
                        {"nv", "Room", "nviZone1MaintainedLux"},
                        [](const HostOptions& o) {
                            // A word that is not an index but looks like a name, letters and
                            // digits starting with a letter, is kept as the name. "1x" and
                            // "nvi_Zone" are neither and are refused.
                            EXPECT_EQ(o.nvName, "nviZone1MaintainedLux");
                            // -1 marks that no index was given. The refusing table makes sure that
                            // a typed "-1" cannot be taken for it.
                            EXPECT_EQ(o.nvIndex, -1);
                            EXPECT_FALSE(o.nvValue);
                        }},
               Accepted{"NvUpdateByName",
                        {"nv", "Room", "NVIZONE1MAINTAINEDLUX", "0258"},
                        [](const HostOptions& o) {
                            // The parser keeps the spelling as typed and does not change the case,
                            // so any matching that ignores case has to be done by whoever looks
                            // the name up.
                            EXPECT_EQ(o.nvName, "NVIZONE1MAINTAINEDLUX");
                            // A value may follow a name just as it may follow an index. "0258"
                            // becomes the two bytes 0x02 and 0x58.
                            EXPECT_EQ(o.nvValue, (std::vector<BYTE>{0x02, 0x58}));
                        }},
               Accepted{"NvList",
                        {"nv", "Room"},
                        [](const HostOptions& o) {
                            EXPECT_EQ(o.argument, "Room");
                            // With only a node given, the index stays -1 and the name stays empty.
                            // Both together tell this form from a fetch or an update of one
                            // variable.
                            EXPECT_EQ(o.nvIndex, -1);
                            EXPECT_EQ(o.nvName, "");
                        }},
                                             Accepted{"NvFetch",
                                                      {"nv", "Room", "61"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_EQ(o.command, "nv");
                                                          EXPECT_EQ(o.argument, "Room");
                                                          EXPECT_EQ(o.nvIndex, 61);
                                                          // The missing value is what separates a fetch from
                                                          // an update, so it must be unset and not an empty
                                                          // list of bytes.
                                                          EXPECT_FALSE(o.nvValue);
                                                      }},
                                             Accepted{"NvUpdate",
                                                      {"nv", "Room", "1", "1234"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_EQ(o.nvIndex, 1);
                                                          // The fourth word is read as hex bytes, while the
                                                          // index before it is decimal, as 61 in the NvFetch
                                                          // case shows.
                                                          EXPECT_EQ(o.nvValue, kValue);
                                                      }},
                                             Accepted{"Wink",
                                                      {"wink", "Room", "--registry", "/r.db"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_EQ(o.argument, "Room");
                                                          EXPECT_EQ(o.registry, "/r.db");
                                                      }},
                                             Accepted{"OpenOnANode",
                                                      {"open", "--node", "Room", "--snapshot", "out"},
                                                      [](const HostOptions& o) {
                                                          // For open, --node takes a node's name as text, and
                                                          // a word such as "Room" is fine. The same word after
                                                          // commission's --node is refused, since a number
                                                          // from 1 to 127 is needed there.
                                                          EXPECT_EQ(o.node, "Room");
                                                          EXPECT_FALSE(o.nodeNumber);
                                                      }},
                                             Accepted{"RunOnANode",
                                                      {"run", "s.zr3", "--node", "Room", "--network", "n.db"},
                                                      [](const HostOptions& o) {
                                                          // The script stays the positional argument, and the
                                                          // node comes only from its option, so neither can
                                                          // overwrite the other.
                                                          EXPECT_EQ(o.argument, "s.zr3");
                                                          EXPECT_EQ(o.node, "Room");
                                                          EXPECT_EQ(o.network, "n.db");
                                                      }},
                                             Accepted{"CommonOptionsBeforeTheCommand",
                                                      {"--network", "/n.db", "--registry", "/r.db", "lon", "discover"},
                                                      [](const HostOptions& o) {
                                                          // Options and their values ahead of the command must
                                                          // be skipped when the command is put together;
                                                          // "/n.db" must not be taken for its first word.
                                                          EXPECT_EQ(o.command, "lon discover");
                                                          EXPECT_EQ(o.network, "/n.db");
                                                          EXPECT_EQ(o.registry, "/r.db");
                                                      }},
                                             Accepted{"ServicePinWaitsTwoMinutesByDefault",
                                                      {"lon", "commission", "--service-pin", "--name", "room 2.14"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_TRUE(o.servicePin);
                                                          EXPECT_EQ(o.name, "room 2.14");
                                                          // With --service-pin no Neuron ID is typed, so no
                                                          // positional argument is left. Giving both is
                                                          // refused.
                                                          EXPECT_EQ(o.argument, "");
                                                          // Two minutes in milliseconds, against 3000 for
                                                          // discover. An explicit --seconds replaces it, as
                                                          // 2.5 does in the names file case.
                                                          EXPECT_EQ(o.listenMs, 120000);
                                                          // Both filters are optional: without --program-id
                                                          // and --yes the fields stay unset, so they can be
                                                          // told from an ID that was given.
                                                          EXPECT_FALSE(o.programId);
                                                          EXPECT_FALSE(o.confirmedId);
                                                      }},
                                             Accepted{"ServicePinOfTheDeviceAScriptNames",
                                                      {"lon", "commission", "--service-pin", "--name", "R", "--yes",
                                                       "02FC00000001"},
                                                      [](const HostOptions& o) {
                                                          // --yes takes the Neuron ID of the device as its
                                                          // value and is not a bare flag; a plain "y" is
                                                          // refused.
                                                          EXPECT_EQ(o.confirmedId, lon::NeuronId::Parse("02FC00000001"));
                                                      }},
                                             Accepted{"KeyFromAFile",
                                                      {"lon", "key", "set", "--key-file", "-"},
                                                      [](const HostOptions& o) {
                                                          // The third word goes to argument, and the check on
                                                          // words below makes sure it does not turn up there
                                                          // too.
                                                          EXPECT_EQ(o.argument, "set");
                                                          // A lone dash is accepted as the value of --key-file
                                                          // and is not read as the start of another option.
                                                          EXPECT_EQ(o.keyFile, "-");
                                                          EXPECT_TRUE(o.words.empty());
                                                      }},
                                             Accepted{"ServicePinsWithANamesFile",
                                                      {"lon", "commission", "--names", "floor2.txt", "--service-pin",
                                                       "--seconds", "2.5", "--program-id", "9FFFFF05000A04B8",
                                                       "--subnet", "20"},
                                                      [](const HostOptions& o) {
                                                          EXPECT_TRUE(o.servicePin);
                                                          // For commission, --names takes a file, and it goes
                                                          // to a field separate from the namesOnly flag of
                                                          // nodes.
                                                          EXPECT_EQ(o.namesFile, "floor2.txt");
                                                          // A fraction above one second keeps its part: 2.5 *
                                                          // 1000 = 2500.
                                                          EXPECT_EQ(o.listenMs, 2500);
                                                          EXPECT_EQ(o.programId,
                                                                    lon::ProgramId::Parse("9FFFFF05000A04B8"));
                                                          // A subnet may go with a names file, but a node
                                                          // number may not, because one number cannot serve
                                                          // several devices.
                                                          EXPECT_EQ(o.subnet, 20);
                                                      }},
                                             Accepted{"Help",
                                                      {"--help"},
                                                      [](const HostOptions& o) { EXPECT_EQ(o.command, "help"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// One command line that must not parse, with the text by which its refusal is recognised. The name
// follows the same rules as in the accepting table.
struct Refused {
    const char* name;
    std::vector<std::string> words;
    const char* error; // part of the message
};

// The expected text is printed too, so a failure shows it beside the words that should have caused
// it.
void PrintTo(const Refused& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", words " << PrintedValue(c.words) << ", error "
         << PrintedValue(c.error) << "}";
}

// A fixture of its own is needed because TestWithParam is bound to one parameter type.
class LonCommandLineRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(LonCommandLineRefuses, Words)
{
    const auto options = Parse(GetParam().words);
    // Fatal, because an accepted command line has no error to read on the next line.
    ASSERT_FALSE(options);
    // Searching for a part lets the rest of the message change freely, while still telling one
    // refusal from another. The full message is printed when the part is not found.
    EXPECT_NE(options.Error().find(GetParam().error), std::string::npos) << options.Error();
}

// Many cases sit just outside a limit: timers of 15 and 3073, 16 retries, node 128. "0.0001"
// seconds is a tenth of a millisecond, less than the stored unit can hold. "1 234" has an even
// number of digits but a space inside a pair, so it is no NV value. Where options clash, the text
// pins which rule answered: --yes is refused with different messages without --service-pin, with
// --names and beside --plan. A new rule that is checked earlier can therefore break these cases
// even though the words are still refused.
INSTANTIATE_TEST_SUITE_P(
    , LonCommandLineRefuses,
    ::testing::Values(
        Refused{"LonAlone", {"lon"}, "'lon' needs one of"},
        Refused{"OnlyCommonOptions", {"--network", "/n.db"}, "no command given"},
        Refused{"UnknownLonCommand", {"lon", "scan"}, "unknown command 'lon scan'"},
        Refused{"SecondsNotANumber", {"lon", "discover", "--seconds", "x"}, "'--seconds' needs a number"},
        Refused{"SecondsZero", {"lon", "discover", "--seconds", "0"}, "'--seconds' needs a number"},
        Refused{"SecondsTooFine", {"lon", "discover", "--seconds", "0.0001"}, "'--seconds' needs a number"},
        Refused{"SecondsTooLong", {"lon", "discover", "--seconds", "3601"}, "'--seconds' needs a number"},
        Refused{"ToNotAnAddress", {"lon", "discover", "--to", "localhost"}, "'--to' needs an IPv4 address"},
        Refused{"DiscoverTakesNoArgument", {"lon", "discover", "now"}, "unexpected argument 'now'"},
        Refused{"CommissionWithoutNeuronId", {"lon", "commission", "--name", "R"}, "needs a NEURON_ID"},
        Refused{"CommissionWithoutName", {"lon", "commission", "02FC00000001"}, "needs --name NAME"},
        Refused{"PlanBesideANeuronId",
                {"lon", "commission", "02FC00000001", "--plan", "site.csv"},
                "takes every device from the plan"},
        Refused{"PlanWithAnAddress",
                {"lon", "commission", "--plan", "site.csv", "--subnet", "2"},
                "takes every device from the plan"},
        Refused{"DryRunWithoutPlan",
                {"lon", "commission", "02FC00000001", "--name", "R", "--dry-run"},
                "goes with --plan FILE"},
        Refused{"NeuronIdTooShort", {"lon", "commission", "02FC0000", "--name", "R"}, "is not a Neuron ID"},
        Refused{"NeuronIdNotHex", {"lon", "commission", "02FC0000000G", "--name", "R"}, "is not a Neuron ID"},
        Refused{"SubnetZero", {"lon", "commission", "02FC00000001", "--name", "R", "--subnet", "0"}, "from 1 to 255"},
        Refused{"NodeAbove127", {"lon", "commission", "02FC00000001", "--name", "R", "--node", "128"}, "from 1 to 127"},
        Refused{
            "NodeNotANumber", {"lon", "commission", "02FC00000001", "--name", "R", "--node", "Room"}, "from 1 to 127"},
        Refused{"NameWithoutValue", {"lon", "commission", "02FC00000001", "--name"}, "'--name' needs a value"},
        Refused{"ServicePinWithoutAName", {"lon", "commission", "--service-pin"}, "needs --name NAME (one device)"},
        Refused{"ServicePinWithNameAndNames",
                {"lon", "commission", "--service-pin", "--name", "R", "--names", "f.txt"},
                "--name NAME or --names FILE, not both"},
        Refused{"ServicePinAndANeuronId",
                {"lon", "commission", "02FC00000001", "--service-pin", "--name", "R"},
                "a NEURON_ID or --service-pin, not both"},
        Refused{"NamesWithoutServicePin",
                {"lon", "commission", "02FC00000001", "--names", "f.txt"},
                "'--names' goes with --service-pin"},
        Refused{"SecondsWithoutServicePin",
                {"lon", "commission", "02FC00000001", "--name", "R", "--seconds", "5"},
                "'--seconds' goes with --service-pin"},
        Refused{"NamesWithOneNodeNumber",
                {"lon", "commission", "--service-pin", "--names", "f.txt", "--node", "5"},
                "with --names, leave it out"},
        Refused{"YesWithoutServicePin",
                {"lon", "commission", "02FC00000001", "--name", "R", "--yes", "02FC00000001"},
                "'--yes' goes with --service-pin"},
        Refused{"YesWithoutANeuronId",
                {"lon", "commission", "--service-pin", "--name", "R", "--yes", "y"},
                "'--yes' needs the Neuron ID of the device to take"},
        Refused{"YesWithANamesFile",
                {"lon", "commission", "--service-pin", "--names", "f.txt", "--yes", "02FC00000001"},
                "'--yes NEURON_ID' confirms one device"},
        Refused{"YesBesideAPlan",
                {"lon", "commission", "--plan", "site.csv", "--yes", "02FC00000001"},
                "takes every device from the plan"},
        Refused{"ProgramIdTooShort",
                {"lon", "commission", "--service-pin", "--name", "R", "--program-id", "9FFF"},
                "'--program-id' needs a program ID"},
        Refused{"DomainOfTwoBytes", {"lon", "address", "--domain", "7F00"}, "0, 1, 3 or 6 bytes"},
        Refused{"IpNotAnAddress", {"lon", "address", "--ip", "10.1"}, "'--ip' needs an IPv4 address"},
        Refused{"ForgetWithoutNode", {"lon", "forget"}, "needs a NODE"},
        Refused{"NodesCheckIsAFlag", {"nodes", "--check", "yes"}, "unexpected argument 'yes'"},
        Refused{"NodesTakeNoTo", {"nodes", "--to", "127.0.0.1"}, "not an option of 'nodes'"},
        Refused{"NodesNamesIsAFlag", {"nodes", "--names", "rooms.txt"}, "unexpected argument 'rooms.txt'"},
        Refused{"NodesNamesOrCheck", {"nodes", "--names", "--check"}, "--check or --names, not both"},
        Refused{"NodesCsvOrJson", {"nodes", "--csv", "--json"}, "one of --names, --csv and --json"},
        Refused{"NvWithoutNode", {"nv"}, "needs a NODE"},
        Refused{"NvIndexNotANumber", {"nv", "Room", "1x"}, "is not an NV index or name"},
        Refused{"NvNameWithOtherSigns", {"nv", "Room", "nvi_Zone"}, "is not an NV index or name"},
        Refused{"NvIndexNegative", {"nv", "Room", "-1"}, "is not an NV index"},
        Refused{"NvIndexTooLarge", {"nv", "Room", "4096"}, "is not an NV index"},
        Refused{"NvValueOddDigits", {"nv", "Room", "1", "123"}, "is not an NV value"},
        Refused{"NvValueNotHex", {"nv", "Room", "1", "12 3G"}, "is not an NV value"},
        Refused{"NvValueSplitDigits", {"nv", "Room", "1", "1 234"}, "is not an NV value"},
        Refused{"NvTooManyArguments", {"nv", "Room", "1", "12", "34"}, "unexpected argument '34'"},
        Refused{"WinkWithoutNode", {"wink"}, "needs a NODE"},
        Refused{"NodeIsNotAnOptionOfRegistry", {"registry", "--node", "Room"}, "not an option of 'registry'"},
        Refused{"NodeNeedsAValue", {"open", "--node"}, "'--node' needs a value"},
        Refused{"NetworkNeedsAValue", {"nodes", "--network"}, "'--network' needs a value"},
        Refused{"TimeoutBelowTheShortestTimer", {"wink", "R", "--timeout", "15"}, "from 16 to 3072"},
        Refused{"TimeoutAboveTheLongestTimer", {"lon", "address", "--timeout", "3073"}, "from 16 to 3072"},
        Refused{"TimeoutInSeconds", {"nodes", "--timeout", "1s"}, "'--timeout' needs a transmit timer"},
        Refused{"RetriesAboveFifteen", {"lon", "discover", "--retries", "16"}, "from 0 to 15"},
        Refused{
            "RetriesNegative", {"lon", "commission", "02FC00000001", "--name", "R", "--retries", "-1"}, "from 0 to 15"},
        Refused{
            "TimeoutIsNoOptionOfForget", {"lon", "forget", "R", "--timeout", "100"}, "not an option of 'lon forget'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
