#include "host/simulator/SimulatedNode.h"

#include "host/base/Hex.h"
#include "host/node/NodeName.h"
#include "host/simulator/NodeVariables.h"

#include <algorithm>

namespace {

// Values at start, by NV index. Times are tenths of a second, levels half percent, switches
// and VAV states a level byte followed by an on/off byte.
const std::array<std::vector<BYTE>, SimulatedNode::kNvCount> kDefaults{{
    {0x0B, 0xB8}, // 0  PIR 1 countdown: 300 s, occupied
    {0x0B, 0xB8}, // 1  PIR 1 hold time: 300 s
    {0x00, 0x00}, // 2  PIR 2 countdown: run out
    {0x0B, 0xB8}, // 3  PIR 2 hold time: 300 s
    {0x00},       // 4  PIR 1 state: occupied
    {0x01},       // 5  PIR 2 state: unoccupied
    {0x00, 0x00}, // 6  switch output 2
    {0x00, 0x00}, // 7  switch output 4
    {0xC8, 0x01}, // 8  switch input 1: 100 %, on
    {0x00, 0x00}, // 9  switch input 3
    {0x00},       // 10 zone 1 occupancy: occupied
    {0x01},       // 11 zone 2 occupancy: unoccupied
    {0x0B, 0xB8}, // 12 zone 1 countdown
    {0x0B, 0xB8}, // 13 zone 1 secondary hold time: 300 s
    {0x00, 0x00}, // 14 zone 2 countdown
    {0x0B, 0xB8}, // 15 zone 2 secondary hold time: 300 s
    {0xC8, 0x01}, // 16 switch output 1: 100 %, on
    {0x00, 0x00}, // 17 switch output 3
    {0x00, 0x00}, // 18 zone 2 switch input, lights 1 and 2
    {0x00, 0x00}, // 19 zone 2 switch input, light 3
    {0x00, 0x00}, // 20 zone 1 switch input, light 3
    {0xC8, 0x01}, // 21 zone 1 switch input, lights 1 and 2
    {0x00},       // 22 zone 2 light 3 level
    {0x01, 0xF4}, // 23 zone 1 measured lux: 500
    {0x01, 0xF4}, // 24 zone 1 maintained lux: 500
    {0x00, 0x14}, // 25 zone 1 light ramp time: 2 s
    {0x64},       // 26 zone 1 light 3 level: 50 %
    {0x01, 0xC2}, // 27 zone 2 measured lux: 450
    {0x01, 0xF4}, // 28 zone 2 maintained lux: 500
    {0x00, 0x14}, // 29 zone 2 light ramp time: 2 s
    {0xA0},       // 30 zone 1 light 1 level: 80 %
    {0x00},       // 31 zone 2 light 1 level
    {0x8C},       // 32 zone 1 light 2 level: 70 %
    {0x00},       // 33 zone 2 light 2 level
    {0x00, 0x0A}, // 34 long push time, switches 1 and 2: 1 s
    {0x00, 0x0A}, // 35 long push time, switches 3 and 4: 1 s
    {0x0B, 0xB8}, // 36 PIR 1 heartbeat time
    {0x0B, 0xB8}, // 37 PIR 2 heartbeat time
    {0x05},       // 38 switch ramp time, switches 3 and 4: 5 s
    {0x05},       // 39 switch ramp time, switches 1 and 2: 5 s
    {0x00, 0x0D}, // 40 automatic switch-on flags: zone 1 both, zone 2 lights 1 and 2
    {0x17, 0x70}, // 41 zone 1 VAV hold time: 600 s
    {0x00, 0x00}, // 42
    {0x17, 0x70}, // 43 zone 2 VAV hold time: 600 s
    {0x00, 0x00}, // 44
    {0x00, 0x00}, // 45 run-hour reset command: idle
    {0x00, 0x64}, // 46 zone 2 light 3 run hours: 100
    {0x00, 0xFA}, // 47 zone 1 light 3 run hours: 250
    {0x00, 0x0A}, // 48 zone 1 light 2 offset: 10 %
    {0x00, 0x0A}, // 49 zone 2 light 2 displacement: 10 %
    {0x00, 0x64}, // 50 time on min light before on: 10 s
    {0x02, 0x58}, // 51 time on min light before off: 60 s
    {0x01, 0x90}, // 52 zone 2 light 1 run hours: 400
    {0x01, 0x2C}, // 53 zone 1 light 1 run hours: 300
    {0xC8},       // 54 zone 1 max light level: 100 %
    {0x14},       // 55 zone 1 min light level: 10 %
    {0x00, 0x00}, // 56 zone 2 VAV: closed
    {0xC8, 0x01}, // 57 zone 1 VAV: open
    {0x01, 0xF4}, // 58 lux sensor 1: 500
    {0x01, 0xC2}, // 59 lux sensor 2: 450
    {0x14},       // 60 zone 2 min light level: 10 %
    {0xC8},       // 61 zone 2 max light level: 100 %
}};

LONG RunHourCounterFor(WORD resetCode)
{
    switch (resetCode) {
    case NodeNv::ResetZone1Light1: return NodeNv::Zone1Light1RunHours;
    case NodeNv::ResetZone1Light3: return NodeNv::Zone1Light3RunHours;
    case NodeNv::ResetZone2Light1: return NodeNv::Zone2Light1RunHours;
    case NodeNv::ResetZone2Light3: return NodeNv::Zone2Light3RunHours;
    default: return -1;
    }
}

} // namespace

SimulatedNode::SimulatedNode() : m_values(kDefaults), m_name(kDefaultName.begin(), kDefaultName.end()) {}

LONG SimulatedNode::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    if (!HasNv(nv))
        return kUnknownNv;
    if (length < 0 || (buffer == nullptr && length > 0))
        return kBadArgument;
    if (m_readFailing[nv])
        return kReadFailed;
    const std::vector<BYTE>& value = m_values[nv];
    std::size_t count = std::min(value.size(), static_cast<std::size_t>(length));
    std::copy_n(value.begin(), count, buffer);
    copied = static_cast<LONG>(count);
    return 0;
}

LONG SimulatedNode::Write(LONG nv, const BYTE* data, LONG count)
{
    if (!HasNv(nv))
        return kUnknownNv;
    if (count < 1 || static_cast<std::size_t>(count) > kMaxValueLength || data == nullptr)
        return kBadArgument;
    if (m_writeFailing[nv])
        return kWriteRefused;
    std::span<const BYTE> bytes(data, static_cast<std::size_t>(count));
    m_values[nv].assign(bytes.begin(), bytes.end());
    if (nv == NodeNv::RunHourReset)
        ApplyResetCommand(bytes);
    return 0;
}

LONG SimulatedNode::ReadName(BYTE* buffer, LONG length, LONG& copied)
{
    if (length < 0 || (buffer == nullptr && length > 0))
        return kBadArgument;
    if (m_nameReadFailing)
        return kReadFailed;
    CopyNodeName(m_name, buffer, length, copied);
    return 0;
}

bool SimulatedNode::HasNv(LONG nv) { return nv >= 0 && nv < kNvCount; }

std::size_t SimulatedNode::DefaultSize(LONG nv) { return HasNv(nv) ? kDefaults[nv].size() : 0; }

std::string SimulatedNode::ProgramIdText()
{
    std::string text;
    for (BYTE b : kProgramId) {
        if (!text.empty())
            text += ' ';
        text += HexFromBytes(std::span<const BYTE>(&b, 1));
    }
    return text;
}

const std::vector<BYTE>& SimulatedNode::Value(LONG nv) const { return m_values.at(static_cast<std::size_t>(nv)); }

bool SimulatedNode::SetValue(LONG nv, std::span<const BYTE> bytes)
{
    if (!HasNv(nv) || bytes.empty() || bytes.size() > kMaxValueLength)
        return false;
    m_values[nv].assign(bytes.begin(), bytes.end());
    return true;
}

const std::vector<BYTE>& SimulatedNode::Name() const { return m_name; }

bool SimulatedNode::SetName(std::string_view text)
{
    return SetNameBytes(std::span<const BYTE>(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

bool SimulatedNode::SetNameBytes(std::span<const BYTE> bytes)
{
    if (bytes.size() > kMaxNameLength)
        return false;
    m_name.assign(bytes.begin(), bytes.end());
    return true;
}

bool SimulatedNode::SetReadFailing(LONG nv, bool failing)
{
    if (!HasNv(nv))
        return false;
    m_readFailing[nv] = failing;
    return true;
}

bool SimulatedNode::SetWriteFailing(LONG nv, bool failing)
{
    if (!HasNv(nv))
        return false;
    m_writeFailing[nv] = failing;
    return true;
}

void SimulatedNode::SetNameReadFailing(bool failing) { m_nameReadFailing = failing; }

void SimulatedNode::Advance(int ms, std::mt19937& random) { m_simulation.Advance(*this, ms, random); }

void SimulatedNode::ApplyResetCommand(std::span<const BYTE> code)
{
    WORD resetCode = code.size() >= 2 ? static_cast<WORD>(code[0] << 8 | code[1]) : code[0];
    LONG counter = RunHourCounterFor(resetCode);
    if (counter >= 0)
        m_values[counter].assign({0x00, 0x00});
}
