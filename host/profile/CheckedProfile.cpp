#include "host/profile/CheckedProfile.h"

#include "host/base/Hex.h"
#include "platform/text/MessageText.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {
bool SameText(const std::optional<std::string>& given, const std::string& actual) { return !given || *given == actual; }

// The item the entry names, or null with a problem.
const ConfigItem* ItemOf(const ProfileEntry& entry, const PluginConfiguration& configuration,
                         std::vector<std::string>& problems)
{
    const ConfigItem* item = configuration.Find(entry.page, entry.controlId);
    if (item == nullptr) {
        problems.push_back("unknown field " + entry.Description() + ": the plug-in has no configuration field there");
        return nullptr;
    }
    if (!SameText(entry.label, item->label) || !SameText(entry.group, item->group)) {
        problems.push_back("unknown field " + entry.Description() + ": that control is " + item->Name() +
                           " in the plug-in");
        return nullptr;
    }
    return item;
}

std::optional<ProfileSetting> SettingOf(const ProfileEntry& entry, const ConfigItem& item,
                                        const PluginConfiguration& configuration, std::vector<std::string>& problems)
{
    if (item.IsCheckBox()) {
        if (!entry.checked) {
            problems.push_back(item.Description() + " is a check box: give \"checked\": true or false");
            return std::nullopt;
        }
        return CheckBoxSetting(item, *entry.checked);
    }
    if (!entry.value) {
        problems.push_back(item.Description() + " is a field: give its \"value\" as a text");
        return std::nullopt;
    }
    auto bytes = configuration.BytesOf(item, *entry.value);
    if (!bytes) {
        problems.push_back(item.Description() + ": \"" + ShownToken(*entry.value) + "\" " + bytes.Error());
        return std::nullopt;
    }
    return FieldSetting(item, *entry.value, std::move(*bytes));
}

std::vector<NvTarget> TargetsOf(const std::vector<ProfileSetting>& settings, std::vector<std::string>& problems)
{
    std::vector<NvTarget> targets;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const ProfileSetting& setting = settings[i];
        auto target =
            std::find_if(targets.begin(), targets.end(), [&](const NvTarget& t) { return t.nv == setting.item->nv; });
        if (target == targets.end()) {
            targets.push_back(NvTarget{setting.item->nv, {}, {}, {}});
            target = targets.end() - 1;
        }
        if (!target->Add(setting, i))
            problems.push_back(setting.item->Description() + " contradicts another field of NV " +
                               std::to_string(setting.item->nv));
    }
    return targets;
}

// FNV-1a, 64 bits: enough to tell profiles apart in the write log; not a secret.
std::string HashOf(const std::string& programId, std::vector<NvTarget> targets)
{
    std::sort(targets.begin(), targets.end(), [](const NvTarget& a, const NvTarget& b) { return a.nv < b.nv; });
    std::string canonical = programId;
    for (const NvTarget& target : targets) {
        canonical += ';';
        canonical += std::to_string(target.nv);
        canonical += ':';
        canonical += HexFromBytes(target.value);
        canonical += '/';
        canonical += HexFromBytes(target.mask);
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : canonical) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
} // namespace

std::vector<LONG> CheckedProfile::Nvs() const
{
    std::vector<LONG> nvs;
    for (const NvTarget& target : targets)
        nvs.push_back(target.nv);
    return nvs;
}

std::optional<CheckedProfile> CheckProfile(const ProfileDocument& document, const PluginConfiguration& configuration,
                                           std::vector<std::string>& problems)
{
    const std::size_t problemsBefore = problems.size();
    if (document.programId != configuration.ProgramId())
        problems.push_back("\"program_id\": the profile is for program ID \"" + ShownToken(document.programId) +
                           "\", but the plug-in serves \"" + configuration.ProgramId() + "\"");
    if (document.entries.empty())
        problems.push_back("\"fields\": the profile has no fields, so it would change nothing");
    CheckedProfile profile;
    profile.programId = document.programId;
    std::set<const ConfigItem*> seen;
    for (const ProfileEntry& entry : document.entries) {
        const ConfigItem* item = ItemOf(entry, configuration, problems);
        if (item == nullptr)
            continue;
        if (!seen.insert(item).second) {
            problems.push_back(item->Description() + " appears more than once");
            continue;
        }
        if (auto setting = SettingOf(entry, *item, configuration, problems))
            profile.settings.push_back(std::move(*setting));
    }
    profile.targets = TargetsOf(profile.settings, problems);
    if (problems.size() != problemsBefore)
        return std::nullopt;
    profile.hash = HashOf(profile.programId, profile.targets);
    return profile;
}
