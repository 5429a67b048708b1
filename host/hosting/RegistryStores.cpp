#include "host/hosting/RegistryStores.h"

#include "host/hosting/RegistryLocation.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string OnlyRootMay(const std::string& path, const std::string& why)
{
    return "cannot write the system registry '" + path + "': " + why +
        ". Change it for every user as root (sudo zr3-host ... --system), or leave out --system.";
}

// Makes sure the system store exists and this process may write it. A missing store is
// created with its missing folders (0755) and the file (0644), readable by all.
Expected<void> PrepareSharedFile(const std::string& path)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (access(path.c_str(), W_OK) == 0)
            return {};
        return Unexpected{OnlyRootMay(path, std::strerror(errno))};
    }
    fs::path made;
    for (const fs::path& part : fs::path(path).parent_path()) {
        made /= part;
        if (!fs::exists(made, ec) && mkdir(made.c_str(), 0755) == 0)
            chmod(made.c_str(), 0755);
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return Unexpected{OnlyRootMay(path, std::strerror(errno))};
    fchmod(fd, 0644);
    close(fd);
    return {};
}
} // namespace

Expected<void> OpenSystemRegistry(bool forWriting)
{
    const std::string path = ResolveSystemRegistryPath();
    if (!forWriting)
        return OpenCurrentRegistryReadOnly(path, kOtherRegistryFile);
    TRY(PrepareSharedFile(path));
    return OpenCurrentRegistry(path, kOtherRegistryFile);
}

Expected<PluginLocation> FindPluginModule(const HostOptions& options, const std::string& programId)
{
    if (!options.module.empty())
        return PluginLocation{CLSID{}, options.module, {}};
    return FindPluginInStores(options, programId);
}

Expected<std::unique_ptr<PluginModule>> LoadPluginModule(const HostOptions& options, const std::string& programId,
                                                         const std::string& unregisteredHint)
{
    const auto location = FindPluginModule(options, programId);
    if (!location)
        return Unexpected{location.Error() + unregisteredHint};
    return PluginModule::Load(location->modulePath);
}

Expected<PluginLocation> FindPluginInStores(const HostOptions& options, const std::string& programId)
{
    // A look-up neither creates nor initialises a store: a user who never registered anything
    // has none.
    const std::string userPath = ResolveRegistryPath(options.registry.empty() ? nullptr : options.registry.c_str());
    std::error_code ec;
    if (!userPath.empty() && fs::exists(userPath, ec)) {
        const auto store = TRY(RegistryStore::OpenWithoutCreating(userPath, kOtherRegistryFile));
        if (auto location = FindRegisteredPlugin(*store, programId))
            return *location;
    }
    const std::string systemPath = ResolveSystemRegistryPath();
    std::string systemNote;
    if (fs::exists(systemPath, ec)) {
        const auto store = RegistryStore::OpenWithoutCreating(systemPath, kOtherRegistryFile);
        if (!store)
            systemNote = " (" + store.Error() + ")";
        else if (auto location = FindRegisteredPlugin(**store, programId))
            return *location;
    }
    const std::string stores = (userPath.empty() ? "" : userPath + " or in ") + systemPath + systemNote;
    return Unexpected{"no plug-in is registered for program ID \"" + programId + "\" in " + stores +
                      ". Register one with: zr3-host register [PATH/TO/ZR3_6a.so]"};
}

namespace {
// The registry file the options name: the system store with --system, else the user's.
Expected<std::string> RegistryPathOf(const HostOptions& options)
{
    if (options.system)
        return ResolveSystemRegistryPath();
    std::string path = ResolveRegistryPath(options.registry.empty() ? nullptr : options.registry.c_str());
    if (path.empty())
        return Unexpected{"no registry location: give --registry PATH or set ZR3_REGISTRY."};
    return path;
}

Expected<void> OpenUsersRegistry(const HostOptions& options, bool toWrite)
{
    if (options.system)
        return OpenSystemRegistry(toWrite);
    const std::string path = TRY(RegistryPathOf(options));
    return toWrite ? OpenCurrentRegistry(path, kOtherRegistryFile)
                   : OpenCurrentRegistryReadOnly(path, kOtherRegistryFile);
}
} // namespace

Expected<void> CheckRegistryReadable(const HostOptions& options)
{
    const std::string path = TRY(RegistryPathOf(options));
    TRY(RegistryStore::OpenWithoutCreating(path, kOtherRegistryFile));
    return {};
}

Expected<void> OpenRegistry(const HostOptions& options) { return OpenUsersRegistry(options, true); }

Expected<void> OpenRegistryToRead(const HostOptions& options) { return OpenUsersRegistry(options, false); }
