#include "host/hosting/RegistryLocation.h"

#include "host/base/UserFileLocation.h"

std::string ResolveRegistryPath(const char* commandLinePath)
{
    return ResolveUserFilePath(commandLinePath, "ZR3_REGISTRY", "registry.db");
}

std::string ResolveSystemRegistryPath()
{
    if (const char* path = VariableValue("ZR3_SYSTEM_REGISTRY"))
        return path;
    return ZR3_SYSTEM_REGISTRY_PATH;
}
