// zr3-host register and unregister change the registry all or nothing: a registration that
// fails, or whose process dies at any step, leaves the listing of `zr3-host registry` as it was.
#include "host/cli/HostTool.h"
#include "host/options/HostOptions.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "tests/registration/ChildProcess.h"
#include "tests/registration/HostProcess.h" // HostRun
#include "tests/registry/TempFolder.h"
#include "tests/registry/WatchedRegistry.h"
#include "tests/support/OpenedStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ::testing::HasSubstr;

constexpr int kKilled = 99;

class AllOrNothingRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto store = OpenedStore(RegistryStore::Open(m_registry));
        ASSERT_TRUE(store);
        ASSERT_EQ(store->SetValue("Other.Control\\CLSID", "", "{00000000-0000-0000-0000-00000000ABCD}", true),
                  ERROR_SUCCESS);
        ASSERT_EQ(store->SetValue("TypeLib\\{00000000-0000-0000-0000-00000000ABCE}\\1.0", "", "other", true),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        SetFailingRegistryWrites(nullptr);
        SetRegistryChangeObserver(nullptr);
        CloseCurrentRegistry();
    }

    // What `zr3-host registry` prints, from its command function.
    std::string Listing(const std::string& registry)
    {
        HostOptions options;
        options.command = "registry";
        options.registry = registry;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(PrintRegistry(options), 0);
        CloseCurrentRegistry();
        return ::testing::internal::GetCapturedStdout();
    }
    std::string Listing() { return Listing(m_registry); }

    // The command function itself, in this process, so that the test's switches reach it.
    HostRun Update(bool registering, const std::string& registry)
    {
        HostOptions options;
        options.command = registering ? "register" : "unregister";
        options.argument = ZR3_MODULE_PATH;
        options.registry = registry;
        HostRun run;
        ::testing::internal::CaptureStderr();
        run.exitStatus = registering ? RegisterModule(options) : UnregisterModule(options);
        run.err = ::testing::internal::GetCapturedStderr();
        CloseCurrentRegistry();
        return run;
    }

    TempFolder m_folder;
    std::string m_registry = m_folder.File("registry.db");
};

class AllOrNothingRegistrationFailingWrite : public AllOrNothingRegistration,
                                             public ::testing::WithParamInterface<const char*> {};

// The plug-in goes on with its steps after a failed Node key, and the type library step came
// before it: all of that is taken back.
TEST_P(AllOrNothingRegistrationFailingWrite, LeavesTheListingAsItWasAndFails)
{
    const std::string before = Listing();
    SetFailingRegistryWrites(GetParam());

    const HostRun run = Update(true, m_registry);

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(run.err, HasSubstr("registering '" ZR3_MODULE_PATH "' failed with HRESULT 0x8004020"));
    EXPECT_THAT(run.err, HasSubstr("The registry was left as it was."));
    EXPECT_EQ(Listing(), before);
}

INSTANTIATE_TEST_SUITE_P(, AllOrNothingRegistrationFailingWrite,
                         ::testing::Values("Node\\ProgramID", "Node\\TestID", "InprocServer32", "TypeLib\\{"));

class AllOrNothingRegistrationKilled : public AllOrNothingRegistration, public ::testing::WithParamInterface<bool> {
protected:
    bool Registering() const { return GetParam(); }

    // Done on a copy: how many registry changes the whole command makes, and the listing after it.
    int CountChanges(std::string& listingAfter)
    {
        const std::string copy = m_folder.File("copy.db");
        std::filesystem::copy_file(m_registry, copy);
        int changes = 0;
        SetRegistryChangeObserver([&changes] { ++changes; });
        const HostRun run = Update(Registering(), copy);
        SetRegistryChangeObserver(nullptr);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        listingAfter = Listing(copy);
        return changes;
    }
};

TEST_P(AllOrNothingRegistrationKilled, LeavesTheOldListingAtEveryStepAndTheNewOneWhenDone)
{
    if (!Registering()) {
        ASSERT_EQ(Update(true, m_registry).exitStatus, 0);
    }
    const std::string before = Listing();
    std::string after;
    const int changes = CountChanges(after);
    ASSERT_GT(changes, 5);
    ASSERT_NE(after, before);

    for (int step = 1; step <= changes; ++step) {
        const pid_t child = InChild([&] {
            int calls = 0;
            SetRegistryChangeObserver([&calls, step] {
                if (++calls == step)
                    _exit(kKilled);
            });
            return Update(Registering(), m_registry).exitStatus == 0;
        });
        ASSERT_EQ(ExitStatusOf(child), kKilled) << "step " << step;
        ASSERT_EQ(Listing(), before) << "killed at step " << step << " of " << changes;
    }

    ASSERT_EQ(Update(Registering(), m_registry).exitStatus, 0);
    EXPECT_EQ(Listing(), after);
}

INSTANTIATE_TEST_SUITE_P(, AllOrNothingRegistrationKilled, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Register" : "Unregister"); });

} // namespace
