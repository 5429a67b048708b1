#include "host/profile/NvTarget.h"

#include <algorithm>

bool NvTarget::Add(const ProfileSetting& setting, std::size_t index)
{
    if (setting.mask.size() > mask.size()) {
        mask.resize(setting.mask.size(), 0);
        value.resize(setting.mask.size(), 0);
    }
    for (std::size_t i = 0; i < setting.mask.size(); ++i) {
        const BYTE shared = mask[i] & setting.mask[i];
        if ((value[i] & shared) != (setting.value[i] & shared))
            return false;
    }
    for (std::size_t i = 0; i < setting.mask.size(); ++i) {
        mask[i] |= setting.mask[i];
        value[i] = static_cast<BYTE>((value[i] & ~setting.mask[i]) | (setting.value[i] & setting.mask[i]));
    }
    settings.push_back(index);
    return true;
}

bool NvTarget::Matches(std::span<const BYTE> nodeValue) const { return HoldsMaskedBits(nodeValue, mask, value); }

bool NvTarget::KeepsNodeBits() const
{
    return std::any_of(mask.begin(), mask.end(), [](BYTE bits) { return bits != 0xFF; });
}

std::vector<BYTE> NvTarget::Merged(std::span<const BYTE> nodeValue) const
{
    std::vector<BYTE> merged(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        merged[i] = static_cast<BYTE>((nodeValue[i] & ~mask[i]) | (value[i] & mask[i]));
    return merged;
}
