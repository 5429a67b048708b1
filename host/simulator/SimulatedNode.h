#pragma once
// The built-in simulated room controller: NVs 0 to 61 with plausible values, a name, and
// switches that make reads or writes fail. Static unless Advance is called.
#include "host/node/Node.h"
#include "host/simulator/RoomSimulation.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SimulatedNode final : public Node {
public:
    static constexpr LONG kNvCount = 62;
    static constexpr std::size_t kMaxNameLength = 50;
    static constexpr std::size_t kMaxValueLength = 32;
    static constexpr std::array<BYTE, 8> kProgramId{0x94, 0x5A, 0x52, 0x33, 0x5F, 0x36, 0x62, 0x2E};
    static constexpr std::string_view kDefaultName = "ZR3 room controller";

    // Non-zero results of Read, Write and ReadName.
    static constexpr LONG kUnknownNv = 1;
    static constexpr LONG kReadFailed = 2;
    static constexpr LONG kWriteRefused = 3;
    static constexpr LONG kBadArgument = 4;

    SimulatedNode();

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    // A write of a reset code to the run-hour reset NV also zeroes the counter it names.
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

    static bool HasNv(LONG nv);
    // The size of the NV's value as the node starts: 1 for levels, occupancy and switch ramp
    // times, 2 for everything else.
    static std::size_t DefaultSize(LONG nv);
    // "94 5A 52 33 5F 36 62 2E"
    static std::string ProgramIdText();

    // The NV's value bytes; nv must exist.
    const std::vector<BYTE>& Value(LONG nv) const;
    // Replaces the value; false (and no change) for an unknown NV or a length outside 1 to 32.
    bool SetValue(LONG nv, std::span<const BYTE> bytes);

    const std::vector<BYTE>& Name() const;
    // Both return false, and keep the old name, for more than 50 bytes.
    bool SetName(std::string_view text);
    bool SetNameBytes(std::span<const BYTE> bytes);

    // Each returns false for an unknown NV.
    bool SetReadFailing(LONG nv, bool failing);
    bool SetWriteFailing(LONG nv, bool failing);
    void SetNameReadFailing(bool failing);

    // Lets ms of time pass in the room: occupancy, countdowns, daylight, lights, run hours.
    void Advance(int ms, std::mt19937& random);

private:
    void ApplyResetCommand(std::span<const BYTE> code);

    std::array<std::vector<BYTE>, kNvCount> m_values;
    std::bitset<kNvCount> m_readFailing;
    std::bitset<kNvCount> m_writeFailing;
    std::vector<BYTE> m_name;
    bool m_nameReadFailing = false;
    RoomSimulation m_simulation;
};
