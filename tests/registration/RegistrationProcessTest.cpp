// Registration from several processes on one registry file, and from one that dies half-way.
#include "tests/registration/ChildProcess.h"
#include "tests/registration/RegistrationTest.h"

#include <csignal>

namespace {

constexpr int kRegistrationsPerProcess = 15;

class RegistrationProcesses : public RegistrationTest {
protected:
    // The registry as a single registration in a file of its own leaves it.
    std::string ListingOfOneRegistration()
    {
        CloseCurrentRegistry();
        {
            const auto opened = OpenCurrentRegistry(m_folder.File("reference.db"));
            EXPECT_TRUE(opened) << opened.Error();
        }
        EXPECT_EQ(m_module.Register(), S_OK);
        const std::string listing = RegistryListing();
        CloseCurrentRegistry();
        return listing;
    }

    // A child must open the registry itself: a store does not survive fork().
    pid_t InChildOnTheRegistry(const std::function<bool()>& work)
    {
        CloseCurrentRegistry();
        const std::string path = RegistryFile();
        return InChild([path, work] { return OpenCurrentRegistry(path) && work(); });
    }
};

TEST_F(RegistrationProcesses, TwoProcessesRegisteringAtOnceBothSucceed)
{
    const std::string expected = ListingOfOneRegistration();
    auto registerMany = [this] {
        for (int i = 0; i < kRegistrationsPerProcess; ++i)
            if (m_module.Register() != S_OK)
                return false;
        return true;
    };

    const pid_t first = InChildOnTheRegistry(registerMany);
    const pid_t second = InChildOnTheRegistry(registerMany);

    EXPECT_EQ(ExitStatusOf(first), 0);
    EXPECT_EQ(ExitStatusOf(second), 0);
    OpenRegistry();
    EXPECT_EQ(RegistryListing(), expected);
}

// The child dies while it writes the Node key: the failed TestID row is traced before the
// step's transaction ends, after the ProgramID row was written in it.
TEST_F(RegistrationProcesses, AKilledRegistrationLeavesEachStepWholeOrAbsent)
{
    const std::string expected = ListingOfOneRegistration();
    const pid_t child = InChildOnTheRegistry([this] {
        SetFailingRegistryWrites("Node\\TestID");
        SetTraceSink([](const std::string&) { raise(SIGKILL); });
        m_module.Register();
        return false;
    });

    ASSERT_EQ(ExitStatusOf(child), 128 + SIGKILL);
    OpenRegistry();
    EXPECT_EQ(ReadDefaultValue(TypeLibKey() + "\\1.0\\0\\linux"), ZR3_MODULE_PATH) << "the step before was kept";
    EXPECT_TRUE(KeyExists(DispatchKey()));
    EXPECT_FALSE(KeyExists(ClassKey())) << "nothing of the Node step, and no class step";
    ASSERT_EQ(m_module.Register(), S_OK);
    EXPECT_EQ(RegistryListing(), expected);
}

} // namespace
