#include "host/profile/ProfileSaver.h"

#include "host/base/Hex.h"
#include "host/profile/FieldDifference.h"

#include <algorithm>

namespace {
ProfileEntry EntryOf(const ConfigItem& item)
{
    ProfileEntry entry;
    entry.page = item.page;
    entry.controlId = item.controlId;
    entry.label = item.label;
    entry.group = item.group;
    return entry;
}

// The field's text, when converting it back gives the very bytes the node holds.
std::optional<std::string> FaithfulText(const PluginConfiguration& configuration, const ConfigItem& field,
                                        const std::vector<BYTE>& value, std::string& why)
{
    const auto text = configuration.TextOf(field, value);
    if (!text) {
        why = "the node's value " + HexFromBytes(value) + " is too short";
        return std::nullopt;
    }
    const auto bytes = configuration.BytesOf(field, *text);
    if (!bytes || !std::equal(bytes->begin(), bytes->end(), value.begin())) {
        why = "the node holds \"" + *text + "\" (" + HexFromBytes(value) + "), which a profile cannot apply" +
            (bytes ? "" : ": it " + bytes.Error());
        return std::nullopt;
    }
    return text;
}
} // namespace

ProfileDocument ProfileOfNode(const PluginConfiguration& configuration, const NodeValues& values,
                              std::vector<std::string>& leftOut)
{
    ProfileDocument document;
    document.programId = configuration.ProgramId();
    document.pluginVersion = configuration.PluginVersion();
    for (const ConfigItem& item : configuration.Items()) {
        const std::vector<BYTE>& value = values.at(item.nv);
        ProfileEntry entry = EntryOf(item);
        if (item.IsCheckBox()) {
            if (value.size() <= static_cast<std::size_t>(item.byteIndex)) {
                leftOut.push_back(FieldName(item) + ": the node's value " + HexFromBytes(value) + " is too short");
                continue;
            }
            entry.checked = item.IsChecked(value);
        } else {
            std::string why;
            entry.value = FaithfulText(configuration, item, value, why);
            if (!entry.value) {
                leftOut.push_back(FieldName(item) + ": " + why);
                continue;
            }
        }
        document.entries.push_back(std::move(entry));
    }
    return document;
}
