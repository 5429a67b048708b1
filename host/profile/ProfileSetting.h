#pragma once
// What a profile asks of one configuration item: some bits of its NV's value.
#include "host/profile/ConfigItem.h"

#include <span>
#include <string>
#include <vector>

struct ProfileSetting {
    const ConfigItem* item = nullptr;
    // The profile's text: a field's value text, or "checked" / "unchecked".
    std::string text;
    // The bits the item owns in the NV's value (mask) and what the profile wants them to be
    // (value); both item->byteCount bytes long.
    std::vector<BYTE> value;
    std::vector<BYTE> mask;

    // Whether the node's value (at least byteCount bytes) already holds the profile's bits.
    bool Matches(std::span<const BYTE> nodeValue) const;
};

// Whether nodeValue (at least mask.size() bytes) holds value's bits where mask has them.
bool HoldsMaskedBits(std::span<const BYTE> nodeValue, const std::vector<BYTE>& mask, const std::vector<BYTE>& value);

// The setting for a field, from the bytes the plug-in made of its text.
ProfileSetting FieldSetting(const ConfigItem& field, std::string text, std::vector<BYTE> bytes);
ProfileSetting CheckBoxSetting(const ConfigItem& box, bool checked);
