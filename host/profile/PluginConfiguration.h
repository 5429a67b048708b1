#pragma once
// The node's configuration as a plug-in module describes it through its configuration export:
// the program it serves, its fields and check boxes, and its conversions between a field's NV
// bytes and its text. The host knows no field of its own.
#include "host/profile/ConfigItem.h"
#include "interfaces/ConfigurationExport.h"
#include "platform/base/Expected.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PluginConfiguration {
public:
    // Fails, with a message, when the module gives no usable description.
    static Expected<PluginConfiguration> FromDescription(const Zr3Configuration* description);

    const std::string& ProgramId() const { return m_programId; }
    const std::string& PluginVersion() const { return m_pluginVersion; }
    // The fields and check boxes page by page; within a page, the plug-in's fields, then its
    // check boxes.
    const std::vector<ConfigItem>& Items() const { return m_items; }
    // The item on the page (by caption) with the control id; null when there is none.
    const ConfigItem* Find(std::string_view page, int controlId) const;
    // The NVs the items live in, each once, in the order of the items.
    std::vector<LONG> Nvs() const;

    // The item's value as text: a field's through the plug-in, a check box's as "checked" or
    // "unchecked". Nothing when the value is shorter than the item's bytes.
    std::optional<std::string> TextOf(const ConfigItem& item, std::span<const BYTE> value) const;
    // A field's text as the bytes the plug-in makes of it (the field's byte count); fails when
    // the plug-in refuses it, saying why as the page says it ("is outside 0 to 100").
    Expected<std::vector<BYTE>> BytesOf(const ConfigItem& field, const std::string& text) const;

private:
    explicit PluginConfiguration(const Zr3Configuration& description);

    const Zr3Configuration* m_description;
    std::string m_programId;
    std::string m_pluginVersion;
    std::vector<ConfigItem> m_items;
};
