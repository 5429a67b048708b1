#pragma once
// A profile checked against the plug-in: every entry a known item, every value converted by
// the plug-in, and the NVs it asks for with their bits. Only such a profile goes near a node.
#include "host/profile/NvTarget.h"
#include "host/profile/PluginConfiguration.h"
#include "host/profile/ProfileDocument.h"

#include <optional>
#include <string>
#include <vector>

struct CheckedProfile {
    std::string programId;
    std::vector<ProfileSetting> settings; // in the profile's order
    std::vector<NvTarget> targets;        // each NV once, in the order its first setting comes
    // Identifies what the profile does to a node, whatever its layout, order or comments:
    // 16 hex digits.
    std::string hash;

    std::vector<LONG> Nvs() const;
};

// Checks every entry of the document; nothing, with one problem per line naming the field,
// when any entry is unknown, refused or contradicts another, or the profile is for another
// program.
std::optional<CheckedProfile> CheckProfile(const ProfileDocument& document, const PluginConfiguration& configuration,
                                           std::vector<std::string>& problems);
