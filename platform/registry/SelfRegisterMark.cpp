/*
 * Searches the version strings by entry name alone, ignoring case and passing over entries without
 * a name.
 */
#include "platform/registry/SelfRegisterMark.h"

#include <strings.h>

bool HasSelfRegisterMark(const VersionResource* version)
{
    if (version == nullptr)
        return false;
    for (const VersionEntry& entry : version->strings)
        if (entry.key && strcasecmp(entry.key, "OLESelfRegister") == 0)
            return true;
    return false;
}
