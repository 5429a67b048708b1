#include "host/lon/NetworkLocation.h"

#include <cstdlib>

namespace {

const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::string ResolveNetworkPath(const char* commandLinePath)
{
    if (commandLinePath && *commandLinePath)
        return commandLinePath;
    if (const char* path = Variable("ZR3_NETWORK"))
        return path;
    if (const char* dataHome = Variable("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return std::string(dataHome) + "/zr3-host/network.db";
    if (const char* home = Variable("HOME"))
        return std::string(home) + "/.local/share/zr3-host/network.db";
    return {};
}
