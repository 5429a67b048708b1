// DllRegisterServer and DllUnregisterServer of the loaded module: what they write and remove,
// in which order, and how a failing step ends them.
#include "control/NodeKeys.h"
#include "tests/registration/RegistrationTest.h"

#include <filesystem>

namespace {

std::string ModuleFile() { return std::filesystem::path(ZR3_MODULE_PATH).string(); }

// Entries of some other program, which the module's registration must leave alone.
void WriteUnrelatedEntries()
{
    ASSERT_EQ(WriteDefaultValue("CLSID\\{00000000-0000-0000-0000-00000000ABCD}\\InprocServer32", "/other.so"),
              ERROR_SUCCESS);
    ASSERT_EQ(WriteDefaultValue("Other.Control", "other"), ERROR_SUCCESS);
    ASSERT_EQ(WriteDefaultValue("TypeLib\\{00000000-0000-0000-0000-00000000ABCE}\\1.0", "other library"),
              ERROR_SUCCESS);
    ASSERT_EQ(WriteDefaultValue("Interface\\{00000000-0000-0000-0000-00000000ABCF}", "_DOther"), ERROR_SUCCESS);
}

using SelfRegistration = RegistrationTest;

TEST_F(SelfRegistration, WritesTheNodeKeyAsSubkeyDefaultsBesideTheClassAndTypeLibraryEntries)
{
    ASSERT_EQ(m_module.Register(), S_OK);

    EXPECT_EQ(ReadDefaultValue(NodeKey() + "\\ProgramID"), ProgramIdText);
    EXPECT_EQ(ReadDefaultValue(NodeKey() + "\\TestID"), "%1");
    EXPECT_EQ(ReadSubKeyNames(NodeKey()), (std::vector<std::string>{"ProgramID", "TestID"}));
    EXPECT_EQ(ReadNamedValue(NodeKey(), "ProgramID"), std::nullopt) << "a subkey, not a named value";
    EXPECT_EQ(RegistryListing().find("Generic Node"), std::string::npos);

    EXPECT_EQ(ReadDefaultValue(ClassKey()), "ZR3_6a Control");
    EXPECT_EQ(ReadDefaultValue(ClassKey() + "\\InprocServer32"), ModuleFile());
    EXPECT_EQ(ReadNamedValue(ClassKey() + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ReadDefaultValue(ClassKey() + "\\MiscStatus\\1"), "131473");
    EXPECT_TRUE(KeyExists(ClassKey() + "\\Control"));
    EXPECT_EQ(ReadDefaultValue(ClassKey() + "\\TypeLib"), GuidToRegistryString(LIBID_ZR3_6aLib));
    EXPECT_EQ(ReadDefaultValue(ClassKey() + "\\Version"), "1.0");
    EXPECT_EQ(ReadDefaultValue(std::string(ProgIdKey) + "\\CLSID"), GuidToRegistryString(CLSID_ZR3_6a));
    EXPECT_EQ(ReadDefaultValue(TypeLibKey() + "\\1.0\\0\\linux"), ModuleFile());
    EXPECT_TRUE(KeyExists(DispatchKey()));
    EXPECT_TRUE(m_traces.empty());
}

TEST_F(SelfRegistration, RegisteringAgainWritesEveryValueAgain)
{
    ASSERT_EQ(m_module.Register(), S_OK);
    const std::string once = RegistryListing();
    ASSERT_EQ(WriteDefaultValue(NodeKey() + "\\ProgramID", "stale"), ERROR_SUCCESS);
    ASSERT_EQ(WriteDefaultValue(ClassKey() + "\\InprocServer32", "/moved.so"), ERROR_SUCCESS);

    ASSERT_EQ(m_module.Register(), S_OK);

    EXPECT_EQ(RegistryListing(), once);
}

TEST_F(SelfRegistration, UnregisterRemovesEverythingRegisterWroteAndNothingElse)
{
    WriteUnrelatedEntries();
    const std::string before = RegistryListing();
    ASSERT_EQ(m_module.Register(), S_OK);

    ASSERT_EQ(m_module.Unregister(), S_OK);

    EXPECT_EQ(RegistryListing(), before);
}

// The Node step opens CLSID\{class}\Node, creating the class key on the way; only a class step
// that runs after it removes that key again.
TEST_F(SelfRegistration, UnregisterOfANeverRegisteredModuleSucceedsAndLeavesNothingBehind)
{
    WriteUnrelatedEntries();
    const std::string before = RegistryListing();

    ASSERT_EQ(m_module.Unregister(), S_OK);

    EXPECT_FALSE(KeyExists(ClassKey()));
    EXPECT_EQ(RegistryListing(), before);
}

TEST_F(SelfRegistration, UnregisteringTheNodeKeyRemovesItsRowsAndItButNoClassEntry)
{
    ASSERT_EQ(m_module.Register(), S_OK);

    EXPECT_TRUE(UnregisterNodeKey(CLSID_ZR3_6a, "Node"));

    EXPECT_FALSE(KeyExists(NodeKey()));
    EXPECT_EQ(ReadDefaultValue(ClassKey() + "\\InprocServer32"), ModuleFile());
    EXPECT_TRUE(KeyExists(ClassKey() + "\\Control"));
}

TEST_F(SelfRegistration, ANodeKeyWithOtherSubkeysLosesOnlyItsRows)
{
    ASSERT_EQ(m_module.Register(), S_OK);
    ASSERT_EQ(WriteDefaultValue(NodeKey() + "\\Extra", "kept"), ERROR_SUCCESS);

    EXPECT_TRUE(UnregisterNodeKey(CLSID_ZR3_6a, "Node"));

    EXPECT_EQ(ReadSubKeyNames(NodeKey()), std::vector<std::string>{"Extra"});
}

struct FailingNodeWrite {
    const char* failingPath;
    const char* trace;
    bool programIdWritten;
};

void PrintTo(const FailingNodeWrite& write, std::ostream* out) { *out << write.failingPath; }

class SelfRegistrationFailingNodeWriteTest : public RegistrationTest,
                                             public ::testing::WithParamInterface<FailingNodeWrite> {};

// The class step runs whatever the Node key gave; only the reported result says that the
// plug-in cannot be found for its node.
TEST_P(SelfRegistrationFailingNodeWriteTest, IsTracedStopsTheLaterRowsAndFailsTheResultButNotTheClassStep)
{
    SetFailingRegistryWrites(GetParam().failingPath);

    EXPECT_EQ(m_module.Register(), SELFREG_E_CLASS);

    EXPECT_EQ(m_traces, std::vector<std::string>{GetParam().trace});
    EXPECT_EQ(ReadDefaultValue(NodeKey() + "\\ProgramID").has_value(), GetParam().programIdWritten);
    EXPECT_FALSE(KeyExists(NodeKey() + "\\TestID"));
    EXPECT_EQ(ReadDefaultValue(ClassKey() + "\\InprocServer32"), ModuleFile());
    EXPECT_EQ(ReadDefaultValue(std::string(ProgIdKey) + "\\CLSID"), GuidToRegistryString(CLSID_ZR3_6a));
    EXPECT_TRUE(KeyExists(ClassKey() + "\\Control"));
    EXPECT_TRUE(KeyExists(TypeLibKey() + "\\1.0"));
}

INSTANTIATE_TEST_SUITE_P(
    , SelfRegistrationFailingNodeWriteTest,
    ::testing::Values(FailingNodeWrite{"Node\\ProgramID",
                                       "Error: failed setting key 'ProgramID' to value '94 5A 52 33 5F 36 62 2E'.\n",
                                       false},
                      FailingNodeWrite{"Node\\TestID", "Error: failed setting key 'TestID' to value '%1'.\n", true}));

TEST_F(SelfRegistration, AFailingTypeLibraryStepEndsRegistrationBeforeTheNodeAndClassSteps)
{
    WriteUnrelatedEntries();
    const std::string before = RegistryListing();
    SetFailingRegistryWrites("TypeLib\\{");

    EXPECT_EQ(m_module.Register(), SELFREG_E_TYPELIB);

    EXPECT_FALSE(KeyExists(ClassKey()));
    EXPECT_EQ(RegistryListing(), before);
}

TEST_F(SelfRegistration, AFailingClassStepKeepsTheStepsBeforeIt)
{
    SetFailingRegistryWrites("InprocServer32");

    EXPECT_EQ(m_module.Register(), SELFREG_E_CLASS);

    EXPECT_TRUE(KeyExists(TypeLibKey() + "\\1.0"));
    EXPECT_EQ(ReadDefaultValue(NodeKey() + "\\ProgramID"), ProgramIdText);
    EXPECT_EQ(ReadDefaultValue(NodeKey() + "\\TestID"), "%1");
    EXPECT_FALSE(KeyExists(ClassKey() + "\\Control"));
    EXPECT_FALSE(KeyExists(ProgIdKey));
}

TEST(SelfRegistrationWithoutRegistry, FailsAtTheTypeLibraryStep)
{
    CloseCurrentRegistry();
    ModuleExports module;
    EXPECT_EQ(module.Register(), SELFREG_E_TYPELIB);
    EXPECT_EQ(module.Unregister(), SELFREG_E_TYPELIB);
}

} // namespace
