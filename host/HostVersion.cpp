#include "host/HostVersion.h"

#include "host/InstalledModule.h"
#include "host/PluginModule.h"
#include "host/RegistryStores.h"
#include "host/SimulatedNode.h"

#include <cstring>

namespace {
std::string ValueAfter(int argc, char** argv, const char* option)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    return {};
}

std::string ModulePath(int argc, char** argv)
{
    std::string path = ValueAfter(argc, argv, "--module");
    if (!path.empty())
        return path;
    HostOptions options;
    options.registry = ValueAfter(argc, argv, "--registry");
    std::string ignored;
    if (auto registered = FindPluginInStores(options, SimulatedNode::ProgramIdText(), ignored))
        return registered->modulePath;
    return InstalledModulePath();
}

std::string Dotted(const WORD (&version)[4])
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
           std::to_string(version[3]);
}

std::string Described(const VersionResource& version)
{
    for (const VersionEntry& entry : version.strings)
        if (std::strcmp(entry.key, "FileDescription") == 0)
            return std::string(" (") + entry.value + ")";
    return {};
}

std::string ModuleVersion(const std::string& path)
{
    if (path.empty())
        return "plug-in module: none found; this host was built with version " ZR3_VERSION "\n";
    std::string error;
    auto module = PluginModule::Load(path, error);
    if (!module)
        return "plug-in module: " + error + "\n";
    const VersionResource* version = module->Resources() ? module->Resources()->version : nullptr;
    if (version == nullptr)
        return "plug-in module: " + module->Path() + ", without version information\n";
    return "plug-in module: " + module->Path() + ", version " + Dotted(version->fileVersion) + Described(*version) +
           "\n";
}
} // namespace

std::string HostVersionText(int argc, char** argv)
{
    return "zr3-host " ZR3_VERSION "\n" + ModuleVersion(ModulePath(argc, argv));
}
