#include "host/profile/FieldDifference.h"

std::vector<FieldDifference> DifferencesOf(const CheckedProfile& profile, const NodeValues& values,
                                           const PluginConfiguration& configuration)
{
    static const std::vector<BYTE> NoValue;
    std::vector<FieldDifference> differences;
    for (const ProfileSetting& setting : profile.settings) {
        const auto found = values.find(setting.item->nv);
        const std::vector<BYTE>& value = found != values.end() ? found->second : NoValue;
        if (setting.Matches(value))
            continue;
        const auto nodeText = configuration.TextOf(*setting.item, value);
        differences.push_back({&setting, setting.text, nodeText.value_or("(missing)")});
    }
    return differences;
}

std::string FieldName(const ConfigItem& item) { return item.page + ": " + item.Name(); }
