#include "host/RegistryLocation.h"

#include <cstdlib>

namespace {

const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::string ResolveRegistryPath(const char* commandLinePath)
{
    if (commandLinePath && *commandLinePath)
        return commandLinePath;
    if (const char* path = Variable("ZR3_REGISTRY"))
        return path;
    if (const char* dataHome = Variable("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return std::string(dataHome) + "/zr3-host/registry.db";
    if (const char* home = Variable("HOME"))
        return std::string(home) + "/.local/share/zr3-host/registry.db";
    return {};
}

std::string ResolveSystemRegistryPath()
{
    if (const char* path = Variable("ZR3_SYSTEM_REGISTRY"))
        return path;
    return ZR3_SYSTEM_REGISTRY_PATH;
}
