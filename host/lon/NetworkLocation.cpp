#include "host/lon/NetworkLocation.h"

#include "host/base/UserFileLocation.h"

std::string ResolveNetworkPath(const char* commandLinePath)
{
    return ResolveUserFilePath(commandLinePath, "ZR3_NETWORK", "network.db");
}

Expected<std::string> NetworkStorePath(const std::string& commandLinePath)
{
    std::string path = ResolveNetworkPath(commandLinePath.empty() ? nullptr : commandLinePath.c_str());
    if (path.empty())
        return Unexpected{"no network store location: give --network PATH or set ZR3_NETWORK."};
    return path;
}
