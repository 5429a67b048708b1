#include "host/lon/NetworkLocation.h"

#include "host/base/UserFileLocation.h"

std::string ResolveNetworkPath(const char* commandLinePath)
{
    return ResolveUserFilePath(commandLinePath, "ZR3_NETWORK", "network.db");
}
