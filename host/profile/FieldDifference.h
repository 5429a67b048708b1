#pragma once
// A setting of a profile that a node's value does not hold, as texts side by side.
#include "host/profile/CheckedProfile.h"
#include "host/profile/NodeValues.h"

#include <string>
#include <vector>

struct FieldDifference {
    const ProfileSetting* setting = nullptr;
    std::string profileText;
    std::string nodeText; // "(missing)" when the node's value is too short for the item
};

// The settings whose bits differ from the node's values, in the profile's order. A check box
// differs only in its own bit.
std::vector<FieldDifference> DifferencesOf(const CheckedProfile& profile, const NodeValues& values,
                                           const PluginConfiguration& configuration);

// "Zone 1: Min light level (Light 1 and 2)".
std::string FieldName(const ConfigItem& item);
