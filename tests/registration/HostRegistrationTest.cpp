// zr3-host register, unregister and run without --module, through the real binary.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "tests/registration/HostProcess.h"
#include "tests/registration/RegistrationTest.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/PrintedValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HostRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(ScriptFile()) << "# nothing to do: the control is only created\n";
        // Neither the user's own store nor the machine's system store takes part.
        setenv("ZR3_REGISTRY", RegistryFile().c_str(), 1);
        setenv("ZR3_SYSTEM_REGISTRY", SystemRegistryFile().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ZR3_REGISTRY");
        unsetenv("ZR3_SYSTEM_REGISTRY");
    }

    HostRun Host(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--registry", RegistryFile()});
        return RunHost(arguments, m_folder.Path());
    }

    std::string RegistryFile() const { return m_folder.File("registry.db"); }
    std::string ScriptFile() const { return m_folder.File("script.zr3"); }
    std::string SystemRegistryFile() const { return m_folder.File("system/registry.db"); }

    // The module path a store records for the plug-in's class.
    static std::optional<std::string> RecordedModule(const std::string& store)
    {
        if (const auto opened = OpenCurrentRegistry(store); !opened)
            return "cannot open " + store + ": " + opened.Error();
        auto path = ReadDefaultValue(ClassKey() + "\\InprocServer32");
        CloseCurrentRegistry();
        return path;
    }
    static void RecordModule(const std::string& store, const std::string& modulePath)
    {
        {
            const auto opened = OpenCurrentRegistry(store);
            ASSERT_TRUE(opened) << opened.Error();
        }
        ASSERT_EQ(WriteDefaultValue(ClassKey() + "\\InprocServer32", modulePath), ERROR_SUCCESS);
        CloseCurrentRegistry();
    }

    TempFolder m_folder;
};

TEST_F(HostRegistration, RegisterLetsRunFindTheModuleAndUnregisterTakesItAway)
{
    const HostRun registered = Host({"register", ZR3_MODULE_PATH});
    ASSERT_EQ(registered.exitStatus, 0) << registered.err;
    EXPECT_THAT(registered.out, HasSubstr("registered " ZR3_MODULE_PATH));
    EXPECT_THAT(registered.out, HasSubstr(RegistryFile()));

    const HostRun found = Host({"run", ScriptFile()});
    EXPECT_EQ(found.exitStatus, 0) << found.err;

    const HostRun unregistered = Host({"unregister", ZR3_MODULE_PATH});
    ASSERT_EQ(unregistered.exitStatus, 0) << unregistered.err;
    EXPECT_THAT(unregistered.out, HasSubstr("unregistered " ZR3_MODULE_PATH));

    const HostRun missing = Host({"run", ScriptFile()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_THAT(missing.err, HasSubstr("zr3-host register"));
}

TEST_F(HostRegistration, AnOddlyLongClassKeyDoesNotHideTheRegisteredModule)
{
    {
        const auto opened = OpenCurrentRegistry(RegistryFile());
        ASSERT_TRUE(opened) << opened.Error();
    }
    ASSERT_EQ(WriteDefaultValue("CLSID\\" + std::string(300, 'A'), "long"), ERROR_SUCCESS);
    CloseCurrentRegistry();
    ASSERT_EQ(Host({"register", ZR3_MODULE_PATH}).exitStatus, 0);

    const HostRun found = Host({"run", ScriptFile()});

    EXPECT_EQ(found.exitStatus, 0) << found.err;
}

TEST_F(HostRegistration, AModuleThatIsNotSelfRegisteringIsRefused)
{
    const HostRun refused = Host({"register", ZR3_PLATFORM_PATH});

    EXPECT_NE(refused.exitStatus, 0);
    EXPECT_THAT(refused.err, HasSubstr(ZR3_PLATFORM_PATH));
    const HostRun listing = Host({"registry"});
    EXPECT_EQ(listing.out, "REGEDIT4\n\n");
}

TEST_F(HostRegistration, AModuleWithoutTheSelfRegistrationMarkIsNotAskedToRegister)
{
    const HostRun refused = Host({"register", ZR3_UNMARKED_MODULE_PATH});

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr("not marked self-registering (OLESelfRegister)"));
    EXPECT_THAT(refused.err, Not(HasSubstr("HRESULT"))) << "its DllRegisterServer must not run";
    EXPECT_EQ(Host({"registry"}).out, "REGEDIT4\n\n");
}

// However the module is named, the registration records its absolute, normalised path.
class HostRegistrationRecordsTheModulePath : public HostRegistration,
                                             public ::testing::WithParamInterface<const char*> {};

TEST_P(HostRegistrationRecordsTheModulePath, AsAnAbsolutePath)
{
    namespace fs = std::filesystem;
    const fs::path module = ZR3_MODULE_PATH;
    const std::string given = GetParam();
    std::vector<std::string> arguments{"register"};
    if (given == "relative")
        arguments.push_back(fs::relative(module, fs::current_path()).string());
    else if (given == "dotted")
        arguments.push_back((module.parent_path() / "tests" / ".." / "." / module.filename()).string());

    const HostRun registered = Host(arguments);

    ASSERT_EQ(registered.exitStatus, 0) << registered.err;
    EXPECT_EQ(RecordedModule(RegistryFile()), ZR3_MODULE_PATH);
}

// Without MODULE, the module beside the host (here in the build tree) is taken.
INSTANTIATE_TEST_SUITE_P(, HostRegistrationRecordsTheModulePath, ::testing::Values("relative", "dotted", "none"));

TEST_F(HostRegistration, ASystemRegistrationIsFoundByEveryUserWithoutWritingTheSystemStore)
{
    const HostRun registered = Host({"register", "--system", ZR3_MODULE_PATH});
    ASSERT_EQ(registered.exitStatus, 0) << registered.err;
    EXPECT_THAT(registered.out, HasSubstr(SystemRegistryFile()));
    EXPECT_EQ(std::filesystem::status(SystemRegistryFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    const auto writtenAt = std::filesystem::last_write_time(SystemRegistryFile());

    const HostRun found = Host({"run", ScriptFile()});

    EXPECT_EQ(found.exitStatus, 0) << found.err;
    EXPECT_FALSE(std::filesystem::exists(RegistryFile())) << "a look-up creates no user store";
    EXPECT_EQ(std::filesystem::last_write_time(SystemRegistryFile()), writtenAt);
    EXPECT_THAT(Host({"registry", "--system"}).out, HasSubstr(ZR3_MODULE_PATH));
    EXPECT_EQ(Host({"unregister", "--system"}).exitStatus, 0);
    EXPECT_EQ(Host({"run", ScriptFile()}).exitStatus, 1);
}

TEST_F(HostRegistration, TheUserStoreIsReadBeforeTheSystemStore)
{
    ASSERT_EQ(Host({"register", "--system", ZR3_MODULE_PATH}).exitStatus, 0);
    ASSERT_EQ(Host({"register", ZR3_MODULE_PATH}).exitStatus, 0);
    RecordModule(RegistryFile(), "/nowhere/ZR3_6a.so");

    const HostRun run = Host({"run", ScriptFile()});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(run.err, HasSubstr("/nowhere/ZR3_6a.so"));
}

TEST_F(HostRegistration, AMissingRegistrationNamesBothStoresAndTheCommand)
{
    const HostRun missing = Host({"run", ScriptFile()});

    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_THAT(missing.err, HasSubstr(RegistryFile()));
    EXPECT_THAT(missing.err, HasSubstr(SystemRegistryFile()));
    EXPECT_THAT(missing.err, HasSubstr("zr3-host register"));
}

struct HostAnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out; // what standard output starts with
    std::string err; // what standard error contains
};

void PrintTo(const HostAnswerCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", arguments " << PrintedValue(c.arguments) << ", status "
         << PrintedValue(c.status) << ", out " << PrintedValue(c.out) << ", err " << PrintedValue(c.err) << "}";
}

class HostRegistrationAnswers : public HostRegistration, public ::testing::WithParamInterface<HostAnswerCase> {};

// Through the real binary: help and version on standard output with status 0, usage errors on
// standard error with status 2. The module's version comes from its version information.
TEST_P(HostRegistrationAnswers, OnTheRightStreamWithTheRightStatus)
{
    const HostAnswerCase& c = GetParam();

    const HostRun run = RunHost(c.arguments, m_folder.Path());

    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    EXPECT_THAT(run.out, ::testing::StartsWith(c.out));
    if (c.err.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_THAT(run.err, HasSubstr(c.err));
}

const std::string kVersions =
    "zr3-host " ZR3_VERSION "\nplug-in module: " ZR3_MODULE_PATH ", version " ZR3_VERSION " (";

INSTANTIATE_TEST_SUITE_P(
    , HostRegistrationAnswers,
    ::testing::Values(
        HostAnswerCase{"Version", {"--version"}, 0, kVersions, ""},
        HostAnswerCase{"VersionOfOpen", {"open", "--version"}, 0, kVersions, ""},
        HostAnswerCase{"VersionOfRun", {"run", "s.zr3", "--module", ZR3_MODULE_PATH, "--version"}, 0, kVersions, ""},
        HostAnswerCase{"VersionOfRegister", {"register", "--version"}, 0, kVersions, ""},
        HostAnswerCase{"Help", {"--help"}, 0, "Usage: zr3-host COMMAND", ""},
        HostAnswerCase{"HelpOfRegistry", {"registry", "--help"}, 0, "Usage: zr3-host registry", ""},
        HostAnswerCase{"HelpCommand", {"help", "open"}, 0, "Usage: zr3-host open", ""},
        HostAnswerCase{"UnknownCommand", {"bogus"}, 2, "", "zr3-host: unknown command 'bogus'"},
        HostAnswerCase{"MissingScript", {"run"}, 2, "", "usage: zr3-host run SCRIPT"},
        HostAnswerCase{"VersionOfAProfileCommand", {"profile", "save", "--version"}, 0, kVersions, ""},
        HostAnswerCase{"HelpOfANetworkCommand", {"lon", "discover", "--help"}, 0, "Usage: zr3-host lon discover", ""},
        HostAnswerCase{
            "HelpOfAProfileCommand", {"help", "profile", "diff"}, 0, "Usage: zr3-host profile diff FILE", ""},
        HostAnswerCase{"HelpOfTheLog", {"log", "-h"}, 0, "Usage: zr3-host log", ""},
        HostAnswerCase{"NetworkUsageError", {"nv", "Room", "1x"}, 2, "", "usage: zr3-host nv NODE [INDEX|NAME [HEX]]"},
        HostAnswerCase{"ProfileUsageError", {"profile", "apply"}, 2, "", "usage: zr3-host profile apply FILE"},
        HostAnswerCase{"ProfileWithoutItsNode",
                       {"profile", "save", "lobby.json", "--module", ZR3_MODULE_PATH},
                       2,
                       "",
                       "'profile save' needs the node to read: --node NODE, or --simulated"},
        HostAnswerCase{"ProfileOfTheSimulatedNode",
                       {"profile", "save", "--simulated", "-", "--module", ZR3_MODULE_PATH},
                       0,
                       "{\n  \"format\": \"zr3-profile\",\n",
                       ""},
        HostAnswerCase{"UnknownLonCommand", {"lon", "scan"}, 2, "", "Try 'zr3-host --help'"}),
    [](const auto& info) { return std::string(info.param.name); });

class HostRegistrationOnAFileThatIsNotARegistry : public HostRegistration,
                                                  public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(HostRegistrationOnAFileThatIsNotARegistry, NamesTheFileAndLeavesItUnchanged)
{
    const std::string content = "these are notes, not a registry\n";
    std::ofstream(RegistryFile()) << content;
    std::vector<std::string> arguments = GetParam();
    if (arguments.front() == "run")
        arguments.push_back(ScriptFile());

    const HostRun refused = Host(arguments);

    EXPECT_EQ(refused.exitStatus, 1);
    // Appended, not "'" + ...: GCC 12 at -O3 reports a false -Wrestrict for the latter.
    EXPECT_THAT(refused.err, HasSubstr(std::string(1, '\'').append(RegistryFile()).append("' is not a registry")));
    EXPECT_EQ(FileBytes(RegistryFile()), content);
}

INSTANTIATE_TEST_SUITE_P(, HostRegistrationOnAFileThatIsNotARegistry,
                         ::testing::Values(std::vector<std::string>{"register", ZR3_MODULE_PATH},
                                           std::vector<std::string>{"unregister", ZR3_MODULE_PATH},
                                           std::vector<std::string>{"registry"}, std::vector<std::string>{"run"}));

} // namespace
