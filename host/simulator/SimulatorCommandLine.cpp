/*
 * Turns zr3-node's arguments into a SimulatorCommandLine and writes its help text, both from one
 * option table. Parse walks the words with CommandLineParser and hands each value to the setter in
 * the matching table entry, which writes straight into the result. A setter that returns false
 * makes Parse build an error from the entry's needs text. Usage lays out the same entries' names
 * and meanings, so an option added to the table is parsed and explained together; the short
 * synopsis also draws on kUsage.
 */
#include "host/simulator/SimulatorCommandLine.h"

#include "host/base/CommandLineParser.h"
#include "host/base/WholeNumber.h"

#include <functional>
#include <set>
#include <sstream>

namespace lon {
namespace {

// "24,41,54-55", or "all-config" for every input NV.
std::optional<std::set<int>> AuthenticatedNvs(const std::string& text)
{
    // A set, so that repeats and overlaps collapse: "24,20-25" gives 20 to 25 once each.
    std::set<int> nvs;
    if (text == "all-config") {
        for (int nv = 0; nv < SimulatedNode::kNvCount; ++nv)
            if (!SimulatedLonNode::IsOutput(nv))
                nvs.insert(nv);
        return nvs;
    }
    std::istringstream items(text);
    // A comma at the very end starts no further item, so "24," reads like "24".
    for (std::string item; std::getline(items, item, ',');) {
        // Without a dash this is npos, and substr(0, npos) below then takes the whole item.
        const std::size_t dash = item.find('-');
        // For "54-55" the dash is at 2, so first is 54 and last is 55. For "24" last is a copy of
        // first, and the loop below inserts 24 alone.
        auto first = WholeNumber(item.substr(0, dash), 0, SimulatedNode::kNvCount - 1);
        auto last =
            dash == std::string::npos ? first : WholeNumber(item.substr(dash + 1), 0, SimulatedNode::kNvCount - 1);
        // One bad item, or a range that runs backwards such as "55-54", refuses the whole list
        // rather than being skipped.
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int nv = *first; nv <= *last; ++nv)
            nvs.insert(nv);
    }
    // An empty text holds no items; it is refused rather than taken as "no NVs".
    if (nvs.empty())
        return std::nullopt;
    return nvs;
}

// The synopsis's options, which it shows in two lines; --help and --version are left out.
constexpr const char* kUsage = "[--ip] [--count] [--state [--reset]]\n[--latency] [--loss] [--auth-nvs] [--pin-file]";

// The column where an option's meaning starts in the usage text.
constexpr std::size_t kMeaningColumn = 19;

using NodeLine = SimulatorCommandLine;

// A value taken by set, which returns false when the word is none; needs says what it must be.
OptionTarget Value(std::function<bool(NodeLine&, const std::string&)> set, OptionTarget::Needs needs)
{
    // The setters get the SimulatorCommandLine that Parse passes to Take, which is why the target
    // is bound to NodeLine here.
    return OptionTarget::Into<NodeLine>(std::move(set), std::move(needs));
}

// The table Parse and Usage share. An entry without a target, as --help and --version are, must be
// handled by name in Parse before it reaches the step that uses the target.
const std::vector<CommandLineOption>& Options()
{
    // Built on the first call and kept until the program ends, because Parse gives
    // CommandLineParser the table's address and reads the target through the step's option.
    static const std::vector<CommandLineOption> options{
        {"--ip", "ADDRESS",
         "where the first node lives until it is commissioned (default 127.0.0.10);\n"
         "the next ones follow it, from x.x.S.254 on to x.x.S+1.1. A commissioned\n"
         "node moves to the address its LonTalk address derives (domain 7F 00 00:\n"
         "127.0.SUBNET.NODE).",
         Value(
             [](NodeLine& line, const std::string& word) {
                 // The setters below share one pattern: a word that does not parse stops at the
                 // &&, leaves the default in place and yields false; otherwise the comma
                 // expression stores the value and yields true.
                 const auto ip = Ipv4::Parse(word);
                 return ip && (line.options.firstIp = *ip, true);
             },
             [](const std::string& word) { return "an IPv4 address such as 127.0.0.10, not " + word; })},
        {"--count", "N", "how many nodes to serve, 1 to 4096 (default 1)",
         Value(
             [](NodeLine& line, const std::string& word) {
                 // The limit comes from kMaxCount here and in the needs text, but the meaning
                 // above spells the number out, so a new limit has to be written there too.
                 const auto count = WholeNumber(word, 1, NodeSimulator::kMaxCount);
                 return count && (line.options.count = *count, true);
             },
             [](const std::string&) { return "a number from 1 to " + std::to_string(NodeSimulator::kMaxCount); })},
        {"--state", "FILE",
         "keeps the nodes' commissioning there across runs; without it every run\n"
         "starts with unconfigured nodes. Like a device, a node takes network\n"
         "management from anyone, and keeps what it was given.",
         Value([](NodeLine& line,
                  const std::string& word) { return !word.empty() && (line.options.stateFile = word, true); },
               [](const std::string&) { return std::string("a file name"); })},
        {"--reset", "",
         "starts every node factory-new (unconfigured, at its --ip address) and\n"
         "forgets what the state file says, for instance an address that cannot\n"
         "be listened on here",
         Value([](NodeLine& line, const std::string&) { return (line.options.reset = true); }, {})},
        {"--latency", "MS", "delays every answer by MS milliseconds (default 0)",
         Value(
             [](NodeLine& line, const std::string& word) {
                 // The bounds are repeated by hand in the needs text below: "--latency 70000" ends
                 // in "--latency needs milliseconds from 0 to 60000".
                 const auto latency = WholeNumber(word, 0, 60000);
                 return latency && (line.options.latency = Milliseconds{*latency}, true);
             },
             [](const std::string&) { return std::string("milliseconds from 0 to 60000"); })},
        {"--loss", "PERCENT", "loses each datagram in or out with these odds, 0 to 100 (default 0)",
         Value(
             [](NodeLine& line, const std::string& word) {
                 const auto loss = WholeNumber(word, 0, 100);
                 return loss && (line.options.lossPercent = *loss, true);
             },
             [](const std::string&) { return std::string("a percentage from 0 to 100"); })},
        {"--auth-nvs", "LIST",
         "NVs that take only authenticated updates: indexes and ranges such as\n"
         "24,41,54-55, or all-config for every input NV. The node challenges each\n"
         "authenticated update, acts on it only when the reply proves the domain's\n"
         "key (the one update domain gave it), and acknowledges it either way",
         Value(
             [](NodeLine& line, const std::string& word) {
                 // Not const, so that the set can be moved into the options instead of copied.
                 auto nvs = AuthenticatedNvs(word);
                 return nvs && (line.options.authenticatedNvs = std::move(*nvs), true);
             },
             [](const std::string& word) {
                 return "NV indexes and ranges from 0 to " + std::to_string(SimulatedNode::kNvCount - 1) +
                     " such as 24,54-55, or all-config; not " + word;
             })},
        {"--pin-file", "FILE",
         "presses one node's service pin: write the node's number (1 for the first\n"
         "node listed) or its Neuron ID to FILE, one a line (echo 3 > FILE);\n"
         "zr3-node takes the file away within 0.2 s and presses those pins",
         Value([](NodeLine& line, const std::string& word) { return !word.empty() && (line.pinFile = word, true); },
               [](const std::string&) { return std::string("a file name"); })},
        {"--help", "", "prints this help"},
        {"--version", "", "prints the version"},
    };
    return options;
}

} // namespace

std::string SimulatorCommandLine::Usage()
{
    const std::string start = "Usage: zr3-node ";
    std::string synopsis = start;
    // The synopsis comes with line breaks in it. Each one is followed by as many spaces as start
    // is long, 16, so that the continuation lines up under the first option instead of under
    // "Usage:".
    for (const char c : SynopsisOf(kUsage, Options(), false))
        synopsis += c == '\n' ? "\n" + std::string(start.size(), ' ') : std::string(1, c);
    const std::string head = synopsis +
        "\n"
        "\n"
        "Serves simulated ZR3 room controllers on a LonTalk network over UDP/IP (LON/IP, port 2541)\n"
        "until it is stopped (Ctrl-C, SIGTERM).\n"
        "\n";
    const std::string tail =
        "\n"
        "On start zr3-node prints a line a node: its number, its Neuron ID as zr3-host prints and\n"
        "takes it (053300000A00 for a node first at 127.0.0.10), its program ID, address and state.\n"
        "Each node sends a service-pin message when it starts and when zr3-node gets SIGUSR1 (all of\n"
        "them), or when the pin file names it. A node that is winked says so on standard output.\n"
        "Exit status: 0 after a stop, 1 when the network could not be opened, 2 for a usage error.\n";
    return head + OptionLines(Options(), kMeaningColumn) + tail;
}

// Stops at the first word that settles the outcome: help, version or an error. What earlier words
// set stays in the result then, so a caller must look at action before it uses options.
SimulatorCommandLine SimulatorCommandLine::Parse(const std::vector<std::string>& arguments)
{
    SimulatorCommandLine line;
    // Works on line by reference but returns a copy of it, so each failure can be reported with a
    // single return statement.
    auto fail = [&line](std::string message) {
        line.action = Action::UsageError;
        line.error = std::move(message);
        return line;
    };
    CommandLineParser words(arguments, {&Options()}, 0);
    for (auto step = words.Next(); step.kind != CommandLineParser::Kind::End; step = words.Next()) {
        using Kind = CommandLineParser::Kind;
        // The word is tested before the step's kind, since -h is not in the table and would
        // otherwise be reported as unknown. An error in an earlier step still wins: "--count x
        // --help" reports the count.
        if (step.word == "-h" || step.word == "--help") {
            line.action = Action::Help;
            return line;
        }
        if (step.word == "--version") {
            line.action = Action::Version;
            return line;
        }
        // From here on each kind that has no value to store is turned into its own message, so the
        // code after these checks can rely on step.option and step.value.
        if (step.kind == Kind::UnknownOption || step.kind == Kind::ExtraArgument)
            return fail("unknown argument " + step.word + words.Suggestion(step.word));
        if (step.kind == Kind::MissingValue)
            return fail(step.word + " needs a value");
        if (step.kind == Kind::ValueOfSwitch)
            return fail(CommandLineParser::SwitchGivenValue(step.word));
        if (step.kind == Kind::Repeated)
            return fail(CommandLineParser::GivenAgain("zr3-node", step.word));
        const OptionTarget& target = step.option->target;
        // Take runs the table's setter on line. When it refuses the value, the message is the
        // option's name, "needs" and the entry's own text, which may quote the refused value.
        if (!target.Take(line, step.value))
            return fail(step.word + " needs " + target.NeedsFor(step.value));
    }
    // Action is still Run, its default; without any arguments the options are the defaults as
    // well.
    return line;
}

} // namespace lon
