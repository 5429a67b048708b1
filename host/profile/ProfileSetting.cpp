#include "host/profile/ProfileSetting.h"

bool HoldsMaskedBits(std::span<const BYTE> nodeValue, const std::vector<BYTE>& mask, const std::vector<BYTE>& value)
{
    if (nodeValue.size() < mask.size())
        return false;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if ((nodeValue[i] & mask[i]) != (value[i] & mask[i]))
            return false;
    return true;
}

bool ProfileSetting::Matches(std::span<const BYTE> nodeValue) const { return HoldsMaskedBits(nodeValue, mask, value); }

ProfileSetting FieldSetting(const ConfigItem& field, std::string text, std::vector<BYTE> bytes)
{
    std::vector<BYTE> mask(bytes.size(), 0xFF);
    return {&field, std::move(text), std::move(bytes), std::move(mask)};
}

ProfileSetting CheckBoxSetting(const ConfigItem& box, bool checked)
{
    const std::size_t count = static_cast<std::size_t>(box.byteCount);
    std::vector<BYTE> value(count, 0);
    std::vector<BYTE> mask(count, 0);
    mask[box.byteIndex] = box.mask;
    if (checked)
        value[box.byteIndex] = box.mask;
    return {&box, checked ? CheckedText : UncheckedText, std::move(value), std::move(mask)};
}
