#pragma once
// What a profile asks of one NV: the bits of all its settings on that NV together. An NV
// shared by several check boxes is written as read-modify-write of the profile's bits only.
#include "host/profile/ProfileSetting.h"

#include <span>
#include <vector>

struct NvTarget {
    LONG nv = 0;
    std::vector<BYTE> value;
    std::vector<BYTE> mask;
    // Indices of the settings on this NV, in the profile's order.
    std::vector<std::size_t> settings;

    // Adds a setting's bits; false when they contradict bits already asked for.
    bool Add(const ProfileSetting& setting, std::size_t index);
    bool Matches(std::span<const BYTE> nodeValue) const;
    // Whether the profile sets only some of the NV's bits, so that a write keeps the others as
    // the node has them (read-modify-write).
    bool KeepsNodeBits() const;
    // The node's value with the profile's bits put in: what a write sends (mask.size() bytes).
    // nodeValue must hold at least that many bytes.
    std::vector<BYTE> Merged(std::span<const BYTE> nodeValue) const;
};
