// Looking up a node's plug-in in the registries, as the profile commands' jobs do from threads
// of their own while the window's thread does the same.
#include "host/hosting/RegistryStores.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "tests/registry/TempFolder.h"
#include "tests/support/OpenedStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr const char* kProgramId = "94 5A 52 33 5F 36 62 2E";
// This key and the server key share one CLSID, which is how a program ID leads to a module path.
constexpr const char* kProgramIdKey = "CLSID\\{0B3C5E2A-1D4F-4A6B-9C8D-7E6F5A4B3C2D}\\Node\\ProgramID";
constexpr const char* kServerKey = "CLSID\\{0B3C5E2A-1D4F-4A6B-9C8D-7E6F5A4B3C2D}\\InprocServer32";

// A registry that names modulePath as the plug-in for kProgramId.
void RegistryNaming(const std::string& path, const std::string& modulePath)
{
    // A failed ASSERT leaves this helper but not the test that called it.
    auto store = OpenedStore(RegistryStore::Open(path));
    ASSERT_TRUE(store);
    ASSERT_EQ(store->SetValue(kProgramIdKey, "", kProgramId, true), ERROR_SUCCESS);
    ASSERT_EQ(store->SetValue(kServerKey, "", modulePath, true), ERROR_SUCCESS);
}

TEST(PluginLookup, ThreadsFindThePlugInAndLeaveTheCurrentRegistryAsItWas)
{
    TempFolder folder;
    const std::string users = folder.File("registry.db");
    const std::string other = folder.File("other.db");
    RegistryNaming(users, "/opt/zr3/ZR3_6a.so");
    RegistryNaming(other, "/elsewhere/other.so");
    {
        // Makes other.db the current registry. It names a different module for the same program
        // ID, so a lookup that used it instead of options.registry would get /elsewhere/other.so
        // and go uncounted.
        const auto opened = OpenCurrentRegistryReadOnly(other);
        ASSERT_TRUE(opened) << opened.Error();
    }

    HostOptions options;
    options.registry = users;
    // Four threads add to it, 25 lookups each, so a full score is 100. An error or a wrong path
    // shows as a lower count.
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    constexpr int kThreads = 4;
    constexpr int kLookUps = 25;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kLookUps; ++i)
                if (const auto location = FindPluginInStores(options, kProgramId);
                    location && location->modulePath == "/opt/zr3/ZR3_6a.so")
                    ++found;
        });
    // The threads hold references to options and found, so they must end before the count is read
    // and the locals go.
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(found, kThreads * kLookUps);
    EXPECT_EQ(CurrentRegistryPath(), other);
    // The current registry outlives the handle opened above, so it is closed here for whatever
    // runs next.
    CloseCurrentRegistry();
}

} // namespace
