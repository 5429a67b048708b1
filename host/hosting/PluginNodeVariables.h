#pragma once
// The node's NVs as a plug-in module describes them through its NV export: their names,
// directions and lengths, and the texts its pages show for their values.
#include "interfaces/NodeVariablesExport.h"
#include "platform/base/Expected.h"
#include "platform/com/WinTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PluginNodeVariables {
public:
    // Fails, with a message, when the module gives no usable description.
    static Expected<PluginNodeVariables> FromDescription(const Zr3NodeVariables* description);

    // NVs 0 to Count() - 1.
    int Count() const { return m_description->count; }
    const Zr3NodeVariable& At(int index) const { return m_description->nvs[index]; }
    // The NV of that name, whatever the case of its letters; null when there is none.
    const Zr3NodeVariable* Find(std::string_view name) const;
    // Names like name (it is part of them, or they differ by a few letters), at most five.
    std::vector<std::string> CloseNames(std::string_view name) const;

    // What the pages show for the value: each field's text with its unit, joined by ", " ("300 s",
    // "checked, unchecked" for two check boxes); "" when no page shows the NV or the value is shorter than the NV.
    std::string ShownText(int index, std::span<const BYTE> value) const;
    // The pages that show the NV, each once: "Zone 1, Zone 2".
    std::string PagesOf(int index) const;

    // The size a node of the program answers a fetch of the NV with; empty for no such NV or
    // where the description gives none.
    std::optional<std::size_t> LengthOf(int index) const;
    // Those of every NV by index, 0 where none is given.
    std::vector<std::size_t> Lengths() const;
    // Those of a module's description; none when it gives no usable one.
    static std::vector<std::size_t> LengthsIn(const Zr3NodeVariables* description);

private:
    explicit PluginNodeVariables(const Zr3NodeVariables& description) : m_description(&description) {}

    const Zr3NodeVariables* m_description;
};
