// Text from outside on its way to the terminal: every command that prints an argument, a line
// of a file, a name from a store or what a node answers, given each kind of character a
// terminal would act on. None of it reaches standard output or standard error raw: it shows
// escaped, and a name that cannot be shown faithfully is refused where it would be given.
#include "host/base/Hex.h"
#include "host/lon/NetworkStore.h"
#include "host/simulator/SimulatorState.h"
#include "platform/registry/RegistryStore.h"
#include "tests/lon/support/CommissionedFleet.h"
#include "tests/lon/support/LoopbackSimulator.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/PrintedValue.h"
#include "tests/support/SubnetLease.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A kind of character a terminal acts on, in a text that carries it.
struct ControlKind {
    const char* name;
    std::string text;
    std::string raw;   // what must not reach the terminal
    std::string shown; // what shows in its place
    bool utf8 = true;  // whether JSON can carry it (a write log cannot hold bytes that are no UTF-8)
};

const ControlKind kKinds[] = {
    {"EscapeSequences", "\x1B]0;OWNED\a\x1B[2J", "\x1B", "\\x1B]0;OWNED\\x07\\x1B[2J"},
    {"Bell", "ding\a", "\a", "ding\\x07"},
    {"Delete", "del\x7F", "\x7F", "del\\x7F"},
    {"C1CsiAsUtf8", "csi\xC2\x9BK", "\xC2\x9B", "csi\\xC2\\x9BK"},
    {"RawCsiByte", "csi\x9BK", "csi\x9B", "csi\\x9BK", false},
    {"BidiOverride", "abc\xE2\x80\xAEtxt", "\xE2\x80\xAE", "abc\\xE2\\x80\\xAEtxt"},
    {"BidiIsolate", "abc\xE2\x81\xA7txt", "\xE2\x81\xA7", "abc\\xE2\\x81\\xA7txt"},
    {"NoUtf8", "bad\xC3(", "bad\xC3(", "bad\\xC3(", false},
};

class OutsideTextFiles;

using CommandWords = std::vector<std::string>;

// What a command needs before it runs, beside what it prepares itself.
enum class Needs {
    None,
    ServedNode,           // a simulated room that answers, named text in the store
    ServedNodeAndProfile, // that, the plug-in registered and a profile the room takes
};

// One command that prints an outside text: it prepares what the command reads and gives the
// command's words (after zr3-host).
struct PrintingCommand {
    const char* name;
    std::function<CommandWords(OutsideTextFiles& files, const std::string& text)> words;
    Needs needs = Needs::None;
    bool readsJson = false; // its text comes in JSON, which holds UTF-8 only
};

void PrintTo(const PrintingCommand& c, std::ostream* out) { *out << c.name; }
void PrintTo(const ControlKind& c, std::ostream* out) { *out << c.name << " " << PrintedValue(c.text); }

// Whether the terminal would act on a byte of out that is no part of a UTF-8 character it
// shows: C0 but newline, and DEL.
bool HoldsC0OrDelete(const std::string& out)
{
    for (char c : out)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7F')
            return true;
    return false;
}

// A network store with the host on subnet, its registry and files, in a folder of the case's own.
class OutsideTextFiles : public ::testing::Test {
public:
    explicit OutsideTextFiles(std::uint8_t subnet) : m_subnet(subnet) {}

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Folder() const { return m_folder.Path(); }

    // The store's node renamed to text, as a store written before names had to be shown
    // faithfully holds it; the store itself takes no such name any more.
    void NameTheNode(const std::string& text)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_folder.File("network.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE nodes SET name = ?1", -1, &update, nullptr), SQLITE_OK);
        sqlite3_bind_text(update, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(update), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    // A simulated room commissioned at subnet/10 that answers, its store's name text.
    void ServeANodeNamed(const std::string& text)
    {
        m_simulator.emplace(RecordCommissionedFleet(m_folder.File("network.db"), m_folder.File("state"), m_subnet, 1,
                                                    [](int) { return std::string("room"); }));
        ASSERT_TRUE(m_simulator->Opened());
        NameTheNode(text);
    }

    // What needs asks for, for a node named text.
    void Prepare(Needs needs, const std::string& text)
    {
        if (needs == Needs::ServedNodeAndProfile) {
            Register();
            const HostRun saved = RunHost({"profile", "save", "--simulated", ProfilePath()}, Folder());
            EXPECT_EQ(saved.exitStatus, 0) << saved.err;
        }
        if (needs != Needs::None)
            ServeANodeNamed(text);
    }

    // The built-in node's profile, which the served room takes too.
    std::string ProfilePath() const { return m_folder.File("room.json"); }

    void Register()
    {
        const HostRun run = RunHost({"register", ZR3_MODULE_PATH}, Folder());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }

protected:
    void SetUp() override
    {
        const HostRun run = RunHost({"lon", "address", "--subnet", std::to_string(m_subnet)}, Folder());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }

    std::uint8_t m_subnet;
    TempFolder m_folder;
    std::optional<LoopbackSimulator> m_simulator;
};

class OutsideText : public OutsideTextFiles,
                    public ::testing::WithParamInterface<std::tuple<PrintingCommand, ControlKind>> {
protected:
    OutsideText() : OutsideTextFiles(loopback::OwnSubnet()) {}
};
class OutsideTextInJson : public OutsideTextFiles, public ::testing::WithParamInterface<ControlKind> {
protected:
    OutsideTextInJson() : OutsideTextFiles(loopback::OwnSubnet()) {}
};

// A write log entry whose node, Neuron ID and command are text.
std::string LogLine(const std::string& text)
{
    nlohmann::json entry{{"time", "2025-03-01T10:15:02.101Z"},
                         {"event", "write"},
                         {"node", text},
                         {"neuron_id", text},
                         {"nv", 55},
                         {"before", "14"},
                         {"sent", "4B"},
                         {"rc", 0},
                         {"result", "ok"},
                         {"command", "nv " + text}};
    return entry.dump() + "\n";
}

TEST_P(OutsideText, ReachesTheTerminalEscaped)
{
    const auto& [command, kind] = GetParam();
    if (command.readsJson && !kind.utf8)
        GTEST_SKIP() << "JSON cannot carry bytes that are no UTF-8";
    Prepare(command.needs, kind.text);
    const CommandWords words = command.words(*this, kind.text);
    ASSERT_FALSE(HasFatalFailure());

    const HostRun run = RunHost(words, Folder());

    for (const std::string* stream : {&run.out, &run.err}) {
        EXPECT_THAT(*stream, Not(HasSubstr(kind.raw))) << PrintedValue(*stream);
        EXPECT_FALSE(HoldsC0OrDelete(*stream)) << PrintedValue(*stream);
    }
    EXPECT_THAT(run.out + run.err, HasSubstr(kind.shown)) << PrintedValue(run.out + run.err);
}

const PrintingCommand kCommands[] = {
    {"UnknownCommand", [](OutsideTextFiles&, const std::string& text) { return CommandWords{text}; }},
    {"UnknownOption",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"nodes", "--" + text};
     }},
    {"HelpTopic",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"help", text};
     }},
    {"NodeOfNv",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"nv", text, "24"};
     }},
    {"NodeToForget",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"lon", "forget", text};
     }},
    {"NodeToWink",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"wink", text};
     }},
    {"NvIndexOrName",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"nv", "room", "1" + text};
     }},
    {"NvValue",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"nv", "room", "24", text};
     }},
    {"NeuronId",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"lon", "commission", text, "--name", "room"};
     }},
    {"JobsOfAProfileCommand",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"profile", "diff", "p.json", "--all", "--jobs", text};
     }},
    {"ScriptPath",
     [](OutsideTextFiles& f, const std::string& text) {
         return CommandWords{"run", f.Folder() + "/" + text};
     }},
    {"ProfilePath",
     [](OutsideTextFiles& f, const std::string& text) {
         return CommandWords{"profile", "diff", f.Folder() + "/" + text, "--simulated"};
     }},
    {"LabelInAProfile",
     [](OutsideTextFiles& f, const std::string& text) {
         f.Register();
         const nlohmann::json profile{
             {"format", "zr3-profile"},
             {"format_version", 1},
             {"program_id", "94 5A 52 33 5F 36 62 2E"},
             {"fields", {{{"page", "Zone 1"}, {"label", text}, {"control", 1}, {"value", "1"}}}}};
         return CommandWords{"profile", "diff", f.File("p.json", profile.dump()), "--simulated"};
     },
     Needs::None, true},
    {"NameInAPlan",
     [](OutsideTextFiles& f, const std::string& text) {
         const std::string plan = f.File("site.csv", "name,neuron_id\n" + text + ",053300000A00\n");
         return CommandWords{"lon", "commission", "--plan", plan, "--seconds", "0.2"};
     }},
    {"NameInANamesFile",
     [](OutsideTextFiles& f, const std::string& text) {
         const std::string names = f.File("names.txt", text + "\n");
         return CommandWords{"lon", "commission", "--service-pin", "--names", names, "--seconds", "0.2"};
     }},
    {"NameOfAServicePin",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"lon", "commission", "--service-pin", "--name", text, "--seconds", "0.2"};
     }},
    {"NameToCommission",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"lon",
                             "commission",
                             "053300000A00",
                             "--name",
                             text,
                             "--to",
                             "127.0." + std::to_string(loopback::OwnSubnet()) + ".99",
                             "--timeout",
                             "16",
                             "--retries",
                             "0"};
     }},
    {"FieldsOfTheWriteLog",
     [](OutsideTextFiles& f, const std::string& text) {
         return CommandWords{"log", "--log", f.File("writes.jsonl", LogLine(text))};
     },
     Needs::None, true},
    {"NodesInTheStore",
     [](OutsideTextFiles&, const std::string&) {
         return CommandWords{"nodes", "--check"};
     },
     Needs::ServedNode},
    {"NodeNamesInTheStore",
     [](OutsideTextFiles&, const std::string&) {
         return CommandWords{"nodes", "--names"};
     },
     Needs::ServedNode},
    {"StoreAsAPlan",
     [](OutsideTextFiles&, const std::string&) {
         return CommandWords{"nodes", "--csv"};
     },
     Needs::ServedNode},
    {"ProgressTableAndSummary",
     [](OutsideTextFiles& f, const std::string&) {
         return CommandWords{"profile", "apply", f.ProfilePath(), "--all", "--table"};
     },
     Needs::ServedNodeAndProfile},
    {"NodeOfAProfileDiff",
     [](OutsideTextFiles& f, const std::string& text) {
         return CommandWords{"profile", "diff", f.ProfilePath(), "--node", text};
     },
     Needs::ServedNodeAndProfile},
    {"WinkOfAServedNode",
     [](OutsideTextFiles&, const std::string& text) {
         return CommandWords{"wink", text};
     },
     Needs::ServedNode},
    {"RegistryListing",
     [](OutsideTextFiles& f, const std::string& text) {
         auto store = RegistryStore::Open(f.Folder() + "/registry.db");
         EXPECT_TRUE(store) << store.Error();
         if (store) {
             EXPECT_EQ((*store)->SetValue("Outside." + text, text, text, true), ERROR_SUCCESS);
         }
         return CommandWords{"registry"};
     }},
};

INSTANTIATE_TEST_SUITE_P(, OutsideText, ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Each name comes back from the JSON as the store holds it: from "name" when the name is UTF-8,
// else from "name_hex".
TEST_P(OutsideTextInJson, KeepsTheNamesBytes)
{
    const ControlKind& kind = GetParam();
    ServeANodeNamed(kind.text);
    ASSERT_FALSE(HasFatalFailure());

    const HostRun run = RunHost({"nodes", "--json"}, Folder());

    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_THAT(run.out, Not(HasSubstr(kind.raw)));
    EXPECT_FALSE(HoldsC0OrDelete(run.out.substr(0, run.out.size() - 1))) << PrintedValue(run.out);
    const auto line = nlohmann::json::parse(run.out);
    if (kind.utf8) {
        EXPECT_EQ(line.value("name", ""), kind.text);
        EXPECT_FALSE(line.contains("name_hex"));
    } else {
        EXPECT_EQ(line.value("name_hex", ""),
                  HexFromBytes(std::span(reinterpret_cast<const BYTE*>(kind.text.data()), kind.text.size())));
    }
}

INSTANTIATE_TEST_SUITE_P(, OutsideTextInJson, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
