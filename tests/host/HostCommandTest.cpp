// zr3-host's commands where they meet failures and hostile input: each case is the command
// line and its files, the exit status and a part of the message on standard error.
#include "host/cli/HostTool.h"
#include "host/options/HostOptions.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "platform/registry/RegistryStore.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/CraftedRegistry.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/Argv.h"
#include "tests/support/OpenedStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The files of one case, all in a fresh folder. The module is a copy, so that a command which
// wrongly writes over it cannot harm the build.
struct CaseFiles {
    std::string dir;
    std::string script;
    std::string module;
    std::string registry;
    std::string registryBefore;     // the registry file's bytes before the run
    std::shared_ptr<void> keptOpen; // whatever the case holds during the run, such as a lock
};

struct HostCase {
    const char* name;
    std::function<void(CaseFiles&)> prepare;
    std::vector<std::string> arguments; // {dir}, {script}, {module} and {registry} stand for the files
    HostStart start;                    // the same names stand for the files here too
    int exitStatus;
    std::optional<std::string> message; // part of standard error; "" when it must be empty, none when any will do
    std::function<void(const CaseFiles&, const HostRun&)> check;
    bool inProcess = false; // runs the command functions in this process (to shorten a wait)
};

void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

std::string WithFiles(std::string text, const CaseFiles& files)
{
    const std::pair<const char*, const std::string*> names[] = {{"{dir}", &files.dir},
                                                                {"{script}", &files.script},
                                                                {"{module}", &files.module},
                                                                {"{registry}", &files.registry}};
    for (const auto& [name, value] : names)
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value->size()))
            text.replace(at, std::strlen(name), *value);
    return text;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void RegisterIn(const std::string& registry, const std::string& module, const std::string& folder)
{
    const HostRun run = RunHost({"register", module, "--registry", registry}, folder);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
}

// A registry with one value, made by the store itself.
void SmallRegistry(const std::string& path)
{
    auto store = OpenedStore(RegistryStore::Open(path));
    ASSERT_TRUE(store);
    ASSERT_EQ(store->SetValue("Other.Control", "", "other", true), ERROR_SUCCESS);
}

HostRun RunInProcess(const std::vector<std::string>& arguments)
{
    Argv argv(arguments);
    HostRun run;
    const auto options = ParseHostOptions(argv.Count(), argv.Values());
    if (!options) {
        run.err = options.Error();
        run.exitStatus = 2;
        return run;
    }
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run.exitStatus = RunHostCommand(*options);
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    CloseCurrentRegistry();
    return run;
}

// A fresh folder with the files of a case.
template <class Case>
class HostCommandFiles : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        m_files.dir = m_folder.Path();
        m_files.script = m_folder.File("script.zr3");
        m_files.module = m_folder.File("ZR3_6a.so");
        m_files.registry = m_folder.File("registry.db");
        std::filesystem::copy_file(ZR3_MODULE_PATH, m_files.module);
        WriteText(m_files.script, "open\ndump\nexit\n");
        // The rows run in this process too: the machine's system store takes no part.
        setenv("ZR3_SYSTEM_REGISTRY", m_folder.File("system/registry.db").c_str(), 1);
    }
    void TearDown() override
    {
        RegistryStore::SetLockWait(0);
        unsetenv("ZR3_SYSTEM_REGISTRY");
    }

    TempFolder m_folder;
    CaseFiles m_files;
};

class HostCommand : public HostCommandFiles<HostCase> {};

TEST_P(HostCommand, EndsWithItsStatusAndMessage)
{
    const HostCase& c = GetParam();
    if (!ZR3_WINDOWED_HOST && c.arguments.front() == "open")
        GTEST_SKIP() << "zr3-host was built without its windowed mode";
    if (c.prepare)
        c.prepare(m_files);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(WithFiles(argument, m_files));
    HostStart start = c.start;
    start.standardOutput = WithFiles(start.standardOutput, m_files);
    start.workingFolder = WithFiles(start.workingFolder, m_files);

    const HostRun run = c.inProcess ? RunInProcess(arguments) : RunHost(arguments, m_folder.Path(), start);
    if (start.obeyFilePermissions && run.exitStatus == 126)
        GTEST_SKIP() << "root's power over file permissions cannot be dropped here";

    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    if (c.message && c.message->empty()) {
        EXPECT_EQ(run.err, "");
    } else if (c.message) {
        EXPECT_THAT(run.err, HasSubstr(WithFiles(*c.message, m_files)));
    }
    EXPECT_LT(run.err.size(), 1000u) << "a message, not a flood";
    if (c.check)
        c.check(m_files, run);
}

void NoTrace(const CaseFiles& files, const HostRun&)
{
    EXPECT_FALSE(std::filesystem::exists(files.dir + "/trace.jsonl"));
}

void ScriptUnchanged(const CaseFiles& files, const HostRun&)
{
    EXPECT_EQ(FileBytes(files.script), "open\ndump\nexit\n");
}

void NothingPrinted(const CaseFiles&, const HostRun& run) { EXPECT_EQ(run.out, ""); }

// The listing before a registration that must change nothing, compared after it.
std::function<void(CaseFiles&)> RegistryWithListing(std::function<void(CaseFiles&)> prepare)
{
    return [prepare](CaseFiles& files) {
        SmallRegistry(files.registry);
        if (prepare)
            prepare(files);
        files.registryBefore = FileBytes(files.registry);
    };
}

void RegistryUnchanged(const CaseFiles& files, const HostRun&)
{
    EXPECT_EQ(FileBytes(files.registry), files.registryBefore);
}

// A profile of one field for the simulated room controller.
const std::string kSmallProfile = R"({"format": "zr3-profile", "format_version": 1,
    "program_id": "94 5A 52 33 5F 36 62 2E", "fields": [{"page": "Common", "control": 248, "value": "10"}]})";

// A write log with the writes of a sheet's "Write" on the Zone 1 page.
void WriteLogOfOneWrite(const CaseFiles& files)
{
    WriteText(files.script, "open\ntab \"Zone 1\"\ntype 216 \"20\"\nclick 224\nexit\n");
    const HostRun run =
        RunHost({"run", files.script, "--module", files.module, "--log", files.dir + "/writes.jsonl"}, files.dir);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
}

const std::string kTenMegabyteLine = "open\n" + std::string(10'000'000, 'x') + "\n";
const std::string kTenThousandDigits(10'000, '7');

const HostCase kCases[] = {
    // A listing, a trace or a report that fails is a failure.
    {"ListingOfARegistryWithoutItsTables",
     [](CaseFiles& f) {
         RunSql(f.registry,
                "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                "INSERT INTO meta VALUES('format', 'zr3-registry 1');");
     },
     {"registry", "--registry", "{registry}"},
     {},
     1,
     "'{registry}' is damaged",
     NothingPrinted},
    {"ListingOfADamagedTableOfKeys",
     [](CaseFiles& f) {
         SmallRegistry(f.registry);
         DamageKeyTable(f.registry);
     },
     {"registry", "--registry", "{registry}"},
     {},
     1,
     "cannot list the registry: The registry '{registry}' is damaged",
     NothingPrinted},
    {"ListingOfAKeyChain60000Deep",
     [](CaseFiles& f) {
         SmallRegistry(f.registry);
         AddKeyChain(f.registry, 60'000);
     },
     {"registry", "--registry", "{registry}"},
     {},
     1,
     "a key path is longer than 1024 characters",
     NothingPrinted},
    {"ListingOnAFullDisk",
     [](CaseFiles& f) { SmallRegistry(f.registry); },
     {"registry", "--registry", "{registry}"},
     {.standardOutput = "/dev/full"},
     1,
     "cannot write to standard output: No space left on device"},
    {"TraceOnAFullDisk",
     nullptr,
     {"run", "{script}", "--module", "{module}", "--trace", "/dev/full"},
     {},
     1,
     "cannot write the trace file '/dev/full': No space left on device"},
    {"TraceOnAFullStandardOutput",
     nullptr,
     {"run", "{script}", "--module", "{module}"},
     {.standardOutput = "/dev/full"},
     1,
     "cannot write to standard output"},
    {"PageReportOnAFullStandardOutput",
     nullptr,
     {"run", "{script}", "--module", "{module}", "--pages"},
     {.standardOutput = "/dev/full"},
     1,
     "cannot write to standard output"},
    {"ProfileSavedToAFullStandardOutput",
     nullptr,
     {"profile", "save", "--simulated", "-", "--module", "{module}"},
     {.standardOutput = "/dev/full"},
     1,
     "cannot write to standard output: No space left on device"},
    {"ProfileDiffToAFullStandardOutput",
     [](CaseFiles& f) { WriteText(f.dir + "/p.json", kSmallProfile); },
     {"profile", "diff", "{dir}/p.json", "--simulated", "--module", "{module}"},
     {.standardOutput = "/dev/full"},
     3, // not compared, whatever the node holds
     "cannot write to standard output: No space left on device"},
    {"WriteLogToAFullStandardOutput",
     WriteLogOfOneWrite,
     {"log", "--log", "{dir}/writes.jsonl"},
     {.standardOutput = "/dev/full"},
     1,
     "cannot write to standard output: No space left on device"},
    {"RunOfAFolder",
     nullptr,
     {"run", "{dir}", "--module", "{module}"},
     {},
     1,
     "'{dir}' is a folder; name the script file itself"},

    // The trace is created last, and never over an input.
    {"TraceOverTheScript",
     nullptr,
     {"run", "{script}", "--module", "{module}", "--trace", "{script}"},
     {},
     2,
     "the trace file '{script}' is the script of this run",
     ScriptUnchanged},
    {"TraceOverTheScriptByAnotherName",
     [](CaseFiles& f) { std::filesystem::create_symlink(f.script, f.dir + "/link"); },
     {"run", "{script}", "--module", "{module}", "--trace", "{dir}/link"},
     {},
     2,
     "is the script of this run",
     ScriptUnchanged},
    {"TraceOverTheModule",
     nullptr,
     {"run", "{script}", "--module", "{module}", "--trace", "{module}"},
     {},
     2,
     "the trace file '{module}' is the plug-in module of this run",
     [](const CaseFiles& f, const HostRun&) { EXPECT_EQ(FileBytes(f.module), FileBytes(ZR3_MODULE_PATH)); }},
    {"TraceOverTheRegisteredModule",
     [](CaseFiles& f) { RegisterIn(f.registry, f.module, f.dir); },
     {"run", "{script}", "--registry", "{registry}", "--trace", "{module}"},
     {},
     2,
     "is the plug-in module of this run"},
    {"TraceOverTheRegistry",
     [](CaseFiles& f) { RegisterIn(f.registry, f.module, f.dir); },
     {"run", "{script}", "--registry", "{registry}", "--trace", "{registry}"},
     {},
     2,
     "is the registry of this run"},
    {"TraceWhenTheModuleCannotBeLoaded",
     nullptr,
     {"run", "{script}", "--module", "{dir}/missing.so", "--trace", "{dir}/trace.jsonl"},
     {},
     1,
     "cannot load the module '{dir}/missing.so'",
     NoTrace},
    {"TraceWhenTheScriptIsBad",
     [](CaseFiles& f) { WriteText(f.script, "open\nfly\n"); },
     {"run", "{script}", "--module", "{module}", "--trace", "{dir}/trace.jsonl"},
     {},
     1,
     "line 2: unknown command \"fly\"",
     NoTrace},

    // The registry is a file, named by a plain path.
    {"RegistryPathThatLooksLikeAUri",
     [](CaseFiles& f) { SmallRegistry(f.dir + "/file:" + f.dir + "/uri.db"); },
     {"registry", "--registry", "file:{dir}/uri.db"},
     {.workingFolder = "{dir}"},
     0,
     "",
     [](const CaseFiles& f, const HostRun& run) {
         EXPECT_THAT(run.out, HasSubstr("[HKEY_CLASSES_ROOT\\Other.Control]"));
         EXPECT_FALSE(std::filesystem::exists(f.dir + "/uri.db"));
     }},
    {"EmptyRegistryPath",
     nullptr,
     {"registry", "--registry", ""},
     {.set = {{"ZR3_REGISTRY", "{registry}"}}},
     2,
     "'--registry' needs a value, not an empty text",
     [](const CaseFiles& f, const HostRun&) { EXPECT_FALSE(std::filesystem::exists(f.registry)); }},
    {"EmptyTracePath",
     nullptr,
     {"run", "{script}", "--module", "{module}", "--trace", ""},
     {},
     2,
     "'--trace' needs a value, not an empty text",
     NothingPrinted},
    {"EmptyScriptPath", nullptr, {"run", ""}, {}, 2, "'run' needs a SCRIPT"},

    // An address the host could never send from is refused before the store is touched.
    {"HostAddressThisMachineDoesNotHave",
     nullptr,
     {"lon", "address", "--ip", "192.0.2.5"},
     {},
     1,
     "the host's address was not changed: 192.0.2.5 cannot be used here (Cannot assign requested address): no "
     "interface of this machine has that address",
     [](const CaseFiles& f, const HostRun&) { EXPECT_FALSE(std::filesystem::exists(f.dir + "/network.db")); }},

    // A failing store says why, and a failed registration changes nothing.
    {"RegisterWhileAnotherProcessHoldsTheRegistry",
     RegistryWithListing([](CaseFiles& f) {
         sqlite3* other = nullptr;
         ASSERT_EQ(sqlite3_open(f.registry.c_str(), &other), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         RegistryStore::SetLockWait(50);
         f.keptOpen.reset(other, [](sqlite3* db) { sqlite3_close(db); });
     }),
     {"register", "{module}", "--registry", "{registry}"},
     {},
     1,
     "registering '{module}' could not start: The registry '{registry}' is locked by another process, which held it "
     "for longer than the wait of 50 ms",
     RegistryUnchanged,
     true},
    {"RegisterInAFolderThatIsNotWritable",
     [](CaseFiles& f) {
         f.registry = f.dir + "/locked/registry.db";
         RegistryWithListing(nullptr)(f);
         chmod((f.dir + "/locked").c_str(), 0555);
     },
     {"register", "{module}", "--registry", "{registry}"},
     {.obeyFilePermissions = true},
     1,
     "failed with HRESULT 0x80040200: The registry '{registry}' cannot be changed: its folder '{dir}/locked' is not "
     "writable",
     [](const CaseFiles& f, const HostRun& run) {
         chmod((f.dir + "/locked").c_str(), 0755);
         RegistryUnchanged(f, run);
     }},
    {"RegisterOnADamagedFile",
     RegistryWithListing([](CaseFiles& f) { DamageKeyTable(f.registry); }),
     {"register", "{module}", "--registry", "{registry}"},
     {},
     1,
     "failed with HRESULT 0x80040200: The registry '{registry}' is damaged",
     RegistryUnchanged},
    {"UnregisterOnADamagedFile",
     RegistryWithListing([](CaseFiles& f) { DamageKeyTable(f.registry); }),
     {"unregister", "{module}", "--registry", "{registry}"},
     {},
     1,
     "The registry '{registry}' is damaged",
     RegistryUnchanged},

    // Messages quote a short prefix of what was wrong, with control bytes escaped.
    {"ScriptLineOfTenMegabytes",
     [](CaseFiles& f) { WriteText(f.script, kTenMegabyteLine); },
     {"run", "{script}", "--module", "{module}"},
     {},
     1,
     "line 2: unknown command \"" + std::string(40, 'x') + "...\""},
    {"ScriptWithBinaryBytes",
     [](CaseFiles& f) { WriteText(f.script, "open\n\x1B[2J\x01\xFF\n"); },
     {"run", "{script}", "--module", "{module}"},
     {},
     1,
     "unknown command \"\\x1B[2J\\x01\\xFF\"",
     [](const CaseFiles&, const HostRun& run) { EXPECT_THAT(run.err, Not(HasSubstr("\x1B"))); }},
    {"OptionWithBinaryBytes",
     nullptr,
     {"registry", "--\x1B[31m" + std::string(100, 'o')},
     {},
     2,
     "'--\\x1B[31m" + std::string(33, 'o') + "...' is not an option of 'registry'"},
    {"EntryOfTenThousandDigitsInThePluginMessageBox",
     [](CaseFiles& f) {
         WriteText(f.script, "open\ntab \"Zone 1\"\ntype 216 \"" + kTenThousandDigits + "\"\nclick 224\nexit\n");
     },
     {"run", "{script}", "--module", "{module}"},
     {},
     0,
     "",
     [](const CaseFiles&, const HostRun& run) {
         EXPECT_THAT(run.out, HasSubstr("\"ev\":\"msgbox\",\"caption\":\"Plugin\",\"text\":\"Min light level"));
         EXPECT_THAT(run.out, HasSubstr(": \\\"" + std::string(40, '7') + "...\\\" is outside 0 to 100\""));
         EXPECT_THAT(run.out, Not(HasSubstr(std::string(41, '7'))));
     }},

    // A run whose reads or writes of the node failed says so and fails, with its trace whole.
    {"RunWhoseReadsOfTheNodeFail",
     [](CaseFiles& f) { WriteText(f.script, "node fail 24\nopen\ntab \"Zone 1\"\nexit\n"); },
     {"run", "{script}", "--module", "{module}"},
     {},
     1,
     "{script}: 1 of 18 reads of the node failed; the first, the read of NV 24: the read failed.",
     [](const CaseFiles&, const HostRun& run) {
         EXPECT_THAT(run.out, HasSubstr(R"("ev":"read","nv":24,"len":31,"rc":2})"));
         EXPECT_THAT(run.out, HasSubstr(R"("ev":"release","iface":"read")"));
         EXPECT_THAT(run.err, Not(HasSubstr("Check that the node is powered"))) << "the built-in node is always there";
     }},
    {"RunWhoseWritesToTheNodeFail",
     [](CaseFiles& f) { WriteText(f.script, "node fail-write 24\nopen\ntab \"Zone 1\"\nclick 224\nexit\n"); },
     {"run", "{script}", "--module", "{module}"},
     {},
     1,
     "{script}: 1 of 8 writes of the node failed; the first, the write of NV 24: the node refused the value.",
     [](const CaseFiles&, const HostRun& run) {
         EXPECT_THAT(run.out,
                     HasSubstr("Maintained lux level (Light 1 and 2): not written: the node refused the value"));
     }},

    // Windows need a display; snapshots do not.
    {"OpenWithoutADisplay",
     nullptr,
     {"open", "--module", "{module}"},
     {.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
     1,
     "no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). Run it in a graphical session, or render "
     "the network window, its dialogs, every page and the About box to PNG files without a display: zr3-host open "
     "--snapshot DIR"},
    {"OpenWithADisplayThatCannotBeReached",
     nullptr,
     {"open", "--module", "{module}"},
     {.unset = {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, .set = {{"DISPLAY", ":9999"}}},
     1,
     "no display could be opened for the windows"},
    {"SnapshotsWithoutADisplay",
     nullptr,
     {"open", "--module", "{module}", "--snapshot", "{dir}/snapshots"},
     {.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
     0,
     std::nullopt, // Qt's own notes may come
     [](const CaseFiles& f, const HostRun& run) {
         EXPECT_THAT(run.out, HasSubstr(f.dir + "/snapshots/page-4-zone-1.png"));
         EXPECT_GT(std::filesystem::file_size(f.dir + "/snapshots/page-4-zone-1.png"), 0u);
     }},
};

INSTANTIATE_TEST_SUITE_P(, HostCommand, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command that only looks at a store neither creates nor initialises it: a missing or empty
// network store has no nodes, a missing or empty registry no keys. (zr3-host runs with
// ZR3_NETWORK={dir}/network.db and ZR3_REGISTRY={registry}.)
struct LookCase {
    const char* name;
    std::vector<std::string> arguments; // {dir}, {script}, {module} and {registry} as above
    bool registry;                      // the store looked at: the registry, else the network store
    int exitStatus;
    std::string out; // part of standard output
    std::string err; // part of standard error
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

enum class StoreFile { Missing, Empty };

class HostCommandLooksAtAStore : public HostCommandFiles<std::tuple<LookCase, StoreFile>> {};

TEST_P(HostCommandLooksAtAStore, WithoutCreatingOrFillingIt)
{
    const auto& [c, before] = GetParam();
    const std::string store = c.registry ? m_files.registry : m_files.dir + "/network.db";
    if (before == StoreFile::Empty)
        WriteText(store, "");
    WriteText(m_files.dir + "/p.json", kSmallProfile);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
        arguments.push_back(WithFiles(argument, m_files));

    const HostRun run = RunHost(arguments, m_folder.Path());

    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_THAT(run.out, HasSubstr(WithFiles(c.out, m_files)));
    EXPECT_THAT(run.err, HasSubstr(WithFiles(c.err, m_files)));
    if (before == StoreFile::Missing)
        EXPECT_FALSE(std::filesystem::exists(store));
    else
        EXPECT_EQ(FileBytes(store), "");
}

const LookCase kLookCases[] = {
    {"Nodes", {"nodes"}, false, 0, "no nodes are commissioned in {dir}/network.db", ""},
    {"Nv", {"nv", "room-1", "24"}, false, 1, "", "no node is named 'room-1' in the network store {dir}/network.db"},
    {"Wink", {"wink", "room-1"}, false, 1, "", "no node is named 'room-1'"},
    {"RunOnANode",
     {"run", "{script}", "--node", "room-1", "--module", "{module}"},
     false,
     1,
     "",
     "no node is named 'room-1'"},
    {"HostAddress", {"lon", "address"}, false, 0, "host: domain 7F 00 00, subnet 1 node 1, sends from 127.0.1.1", ""},
    {"Forget", {"lon", "forget", "room-1"}, false, 1, "", "no node is named 'room-1'"},
    {"ProfileDiffOfAllNodes",
     {"profile", "diff", "{dir}/p.json", "--all", "--module", "{module}"},
     false,
     3,
     "",
     "there are no nodes to work on"},
    {"RegistryListing", {"registry"}, true, 0, "REGEDIT4\n\n", ""},
    {"PluginLookUp",
     {"profile", "diff", "{dir}/p.json", "--simulated"},
     true,
     3,
     "",
     "no plug-in is registered for program ID \"94 5A 52 33 5F 36 62 2E\""},
};

INSTANTIATE_TEST_SUITE_P(, HostCommandLooksAtAStore,
                         ::testing::Combine(::testing::ValuesIn(kLookCases),
                                            ::testing::Values(StoreFile::Missing, StoreFile::Empty)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                 (std::get<1>(info.param) == StoreFile::Missing ? "Missing" : "Empty");
                         });

} // namespace
