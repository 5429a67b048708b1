/*
 * Picks a path by trying the sources in order of precedence and taking the first that is set; the
 * path is only composed, not looked up on disk.
 */
#include "host/base/UserFileLocation.h"

#include <cstdlib>

const char* VariableValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string ResolveUserFilePath(const char* commandLinePath, const char* variable, const char* fileName)
{
    if (commandLinePath && *commandLinePath)
        return commandLinePath;
    if (const char* path = VariableValue(variable))
        return path;
    // With XDG_DATA_HOME "data" and HOME "/home/u", the relative value is passed over and the path
    // starts with /home/u/.local/share.
    if (const char* dataHome = VariableValue("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return std::string(dataHome) + "/zr3-host/" + fileName;
    if (const char* home = VariableValue("HOME"))
        return std::string(home) + "/.local/share/zr3-host/" + fileName;
    return {};
}
