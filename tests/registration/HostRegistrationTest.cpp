// zr3-host register, unregister and run without --module, through the real binary.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryPaths.h"
#include "tests/registration/HostProcess.h"
#include "tests/registry/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HostRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(ScriptFile()) << "# nothing to do: the control is only created\n";
    }

    HostRun Host(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--registry", RegistryFile()});
        return RunHost(arguments, m_folder.Path());
    }

    std::string RegistryFile() const { return m_folder.File("registry.db"); }
    std::string ScriptFile() const { return m_folder.File("script.zr3"); }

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
    std::string error;
    ASSERT_TRUE(OpenCurrentRegistry(RegistryFile(), error)) << error;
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

class HostOnAFileThatIsNotARegistry : public HostRegistration,
                                      public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(HostOnAFileThatIsNotARegistry, NamesTheFileAndLeavesItUnchanged)
{
    const std::string content = "these are notes, not a registry\n";
    std::ofstream(RegistryFile()) << content;
    std::vector<std::string> arguments = GetParam();
    if (arguments.front() == "run")
        arguments.push_back(ScriptFile());

    const HostRun refused = Host(arguments);

    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_THAT(refused.err, HasSubstr("'" + RegistryFile() + "' is not a registry"));
    EXPECT_EQ(FileText(RegistryFile()), content);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostOnAFileThatIsNotARegistry,
                         ::testing::Values(std::vector<std::string>{"register", ZR3_MODULE_PATH},
                                           std::vector<std::string>{"unregister", ZR3_MODULE_PATH},
                                           std::vector<std::string>{"registry"}, std::vector<std::string>{"run"}));

} // namespace
