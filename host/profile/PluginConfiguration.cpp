#include "host/profile/PluginConfiguration.h"

#include <algorithm>

namespace {
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// What a field and a check box of the export have alike.
template <class Entry>
ConfigItem CommonItem(const Entry& entry, ConfigItem::Type type, int index)
{
    ConfigItem item;
    item.type = type;
    item.index = index;
    item.page = TextOrEmpty(entry.page);
    item.controlId = entry.controlId;
    item.label = TextOrEmpty(entry.label);
    item.group = TextOrEmpty(entry.group);
    item.nv = entry.nv;
    item.byteCount = entry.byteCount;
    return item;
}

ConfigItem ItemOf(const Zr3ConfigField& field, int index)
{
    ConfigItem item = CommonItem(field, ConfigItem::Type::Field, index);
    item.valueKind = field.kind;
    item.rangeText = TextOrEmpty(field.rangeText);
    return item;
}

ConfigItem ItemOf(const Zr3ConfigCheckBox& box, int index)
{
    ConfigItem item = CommonItem(box, ConfigItem::Type::CheckBox, index);
    item.byteIndex = box.byteIndex;
    item.mask = box.mask;
    return item;
}

bool IsSound(const ConfigItem& item)
{
    constexpr int MaxValueBytes = 32;
    if (item.byteCount < 1 || item.byteCount > MaxValueBytes)
        return false;
    return !item.IsCheckBox() || (item.byteIndex >= 0 && item.byteIndex < item.byteCount && item.mask != 0);
}
} // namespace

PluginConfiguration::PluginConfiguration(const Zr3Configuration& description)
    : m_description(&description), m_programId(TextOrEmpty(description.programId)),
      m_pluginVersion(TextOrEmpty(description.pluginVersion))
{
    for (int i = 0; i < description.fieldCount; ++i)
        m_items.push_back(ItemOf(description.fields[i], i));
    for (int i = 0; i < description.checkBoxCount; ++i)
        m_items.push_back(ItemOf(description.checkBoxes[i], i));
    // Each page's check boxes join its fields, so that the items read page by page.
    std::vector<std::string> pages;
    for (const ConfigItem& item : m_items)
        if (std::find(pages.begin(), pages.end(), item.page) == pages.end())
            pages.push_back(item.page);
    auto rank = [&](const ConfigItem& item) {
        return std::find(pages.begin(), pages.end(), item.page) - pages.begin();
    };
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const ConfigItem& a, const ConfigItem& b) { return rank(a) < rank(b); });
}

Expected<PluginConfiguration> PluginConfiguration::FromDescription(const Zr3Configuration* description)
{
    if (description == nullptr)
        return Unexpected{"the plug-in module does not describe its configuration, so it does not support profiles"};
    if (description->version != ZR3_CONFIGURATION_VERSION || description->size < sizeof(Zr3Configuration) ||
        description->bytesToText == nullptr || description->textToBytes == nullptr ||
        (description->fieldCount > 0 && description->fields == nullptr) ||
        (description->checkBoxCount > 0 && description->checkBoxes == nullptr))
        return Unexpected{"the plug-in module's description of its configuration is not one this host can use"};
    PluginConfiguration configuration(*description);
    if (!std::all_of(configuration.m_items.begin(), configuration.m_items.end(), IsSound))
        return Unexpected{"the plug-in module describes a configuration item with impossible bytes"};
    return configuration;
}

const ConfigItem* PluginConfiguration::Find(std::string_view page, int controlId) const
{
    for (const ConfigItem& item : m_items)
        if (item.page == page && item.controlId == controlId)
            return &item;
    return nullptr;
}

std::vector<LONG> PluginConfiguration::Nvs() const
{
    std::vector<LONG> nvs;
    for (const ConfigItem& item : m_items)
        if (std::find(nvs.begin(), nvs.end(), item.nv) == nvs.end())
            nvs.push_back(item.nv);
    return nvs;
}

std::optional<std::string> PluginConfiguration::TextOf(const ConfigItem& item, std::span<const BYTE> value) const
{
    if (value.size() < static_cast<std::size_t>(item.byteCount))
        return std::nullopt;
    if (item.IsCheckBox())
        return item.IsChecked(value) ? CheckedText : UncheckedText;
    char text[64];
    const int32_t length =
        m_description->bytesToText(item.index, value.data(), static_cast<int32_t>(value.size()), text, sizeof text);
    if (length < 0)
        return std::nullopt;
    return std::string(text, static_cast<std::size_t>(length));
}

Expected<std::vector<BYTE>> PluginConfiguration::BytesOf(const ConfigItem& field, const std::string& text) const
{
    if (text.find('\0') != std::string::npos)
        return Unexpected{"is not a number"};
    std::vector<BYTE> bytes(static_cast<std::size_t>(field.byteCount));
    switch (m_description->textToBytes(field.index, text.c_str(), bytes.data(), field.byteCount)) {
    case ZR3_TEXT_ACCEPTED: return bytes;
    case ZR3_TEXT_EMPTY: return Unexpected{"is empty"};
    case ZR3_TEXT_NOT_A_NUMBER: return Unexpected{"is not a number"};
    case ZR3_TEXT_OUT_OF_RANGE: return Unexpected{"is outside " + field.rangeText};
    default: return Unexpected{"cannot be converted by the plug-in"};
    }
}
