#include "host/simulator/RoomSimulation.h"

#include "host/simulator/NodeVariables.h"
#include "host/simulator/SimulatedNode.h"

#include <algorithm>

namespace {

// The NVs of one zone and of the movement detector that watches it.
struct ZoneNvs {
    LONG pirState;
    LONG pirCountdown;
    LONG pirHoldTime;
    LONG occupancy;
    LONG countdown;
    LONG secondaryHoldTime;
    LONG luxSensor;
    LONG measuredLux;
    LONG maintainedLux;
    LONG minLevel;
    LONG maxLevel;
    LONG light1Level;
    LONG light2Level;
    LONG light3Level;
    LONG light2Offset;
    LONG vavState;
    LONG vavHoldTime;
    LONG light1RunHours;
    LONG light3RunHours;
};

constexpr std::array<ZoneNvs, 2> kZones{{
    {NodeNv::Pir1State, NodeNv::Pir1Countdown, NodeNv::Pir1HoldTime, NodeNv::Zone1Occupancy, NodeNv::Zone1Countdown,
     NodeNv::Zone1SecondaryHoldTime, NodeNv::LuxSensor1, NodeNv::Zone1MeasuredLux, NodeNv::Zone1MaintainedLux,
     NodeNv::Zone1MinLevel, NodeNv::Zone1MaxLevel, NodeNv::Zone1Light1Level, NodeNv::Zone1Light2Level,
     NodeNv::Zone1Light3Level, NodeNv::Zone1Light2Offset, NodeNv::Zone1VavState, NodeNv::Zone1VavHoldTime,
     NodeNv::Zone1Light1RunHours, NodeNv::Zone1Light3RunHours},
    {NodeNv::Pir2State, NodeNv::Pir2Countdown, NodeNv::Pir2HoldTime, NodeNv::Zone2Occupancy, NodeNv::Zone2Countdown,
     NodeNv::Zone2SecondaryHoldTime, NodeNv::LuxSensor2, NodeNv::Zone2MeasuredLux, NodeNv::Zone2MaintainedLux,
     NodeNv::Zone2MinLevel, NodeNv::Zone2MaxLevel, NodeNv::Zone2Light1Level, NodeNv::Zone2Light2Level,
     NodeNv::Zone2Light3Level, NodeNv::Zone2Light2Offset, NodeNv::Zone2VavState, NodeNv::Zone2VavHoldTime,
     NodeNv::Zone2Light1RunHours, NodeNv::Zone2Light3RunHours},
}};

constexpr BYTE kOccupied = 0;
constexpr BYTE kUnoccupied = 1;
// On average, someone comes or goes every two minutes.
constexpr unsigned kOccupancyChangeOdds = 120;
constexpr int kMaxLuxStep = 5;
constexpr unsigned kMaxDaylightLux = 2000;
constexpr unsigned kFullLevel = 200;
constexpr unsigned kLevelStepPerSecond = 4;
// Run hours go fast, so that the counters visibly move while someone watches.
constexpr unsigned kOnSecondsPerRunHour = 60;
constexpr unsigned kTenthsPerSecond = 10;

unsigned Word(const SimulatedNode& node, LONG nv)
{
    const std::vector<BYTE>& value = node.Value(nv);
    return value.size() >= 2 ? (value[0] << 8 | value[1]) : value[0];
}

void SetWord(SimulatedNode& node, LONG nv, unsigned word)
{
    const BYTE bytes[] = {static_cast<BYTE>(word >> 8), static_cast<BYTE>(word)};
    node.SetValue(nv, bytes);
}

unsigned Byte(const SimulatedNode& node, LONG nv) { return node.Value(nv)[0]; }

void SetByte(SimulatedNode& node, LONG nv, unsigned byte)
{
    const BYTE bytes[] = {static_cast<BYTE>(byte)};
    node.SetValue(nv, bytes);
}

unsigned CountDown(unsigned tenths) { return tenths > kTenthsPerSecond ? tenths - kTenthsPerSecond : 0; }

bool UpdateOccupancy(SimulatedNode& node, const ZoneNvs& zone, std::mt19937& random)
{
    bool occupied = Byte(node, zone.pirState) == kOccupied;
    if (random() % kOccupancyChangeOdds == 0)
        occupied = !occupied;
    BYTE state = occupied ? kOccupied : kUnoccupied;
    SetByte(node, zone.pirState, state);
    SetByte(node, zone.occupancy, state);
    unsigned pirCountdown = Word(node, zone.pirCountdown);
    SetWord(node, zone.pirCountdown, occupied ? Word(node, zone.pirHoldTime) : CountDown(pirCountdown));
    unsigned countdown = Word(node, zone.countdown);
    SetWord(node, zone.countdown, occupied ? Word(node, zone.secondaryHoldTime) : CountDown(countdown));
    return occupied;
}

void DriftDaylight(SimulatedNode& node, const ZoneNvs& zone, std::mt19937& random)
{
    int lux = static_cast<int>(Word(node, zone.luxSensor));
    int drifted = lux + static_cast<int>(random() % (2 * kMaxLuxStep + 1)) - kMaxLuxStep;
    if (drifted >= 0 && drifted <= static_cast<int>(kMaxDaylightLux))
        lux = drifted;
    SetWord(node, zone.luxSensor, static_cast<unsigned>(lux));
    SetWord(node, zone.measuredLux, static_cast<unsigned>(lux));
}

// The level that makes up for the missing daylight, within the zone's min and max.
unsigned TargetLevel(const SimulatedNode& node, const ZoneNvs& zone, bool lit)
{
    if (!lit)
        return 0;
    unsigned minLevel = Byte(node, zone.minLevel);
    unsigned maxLevel = Byte(node, zone.maxLevel);
    unsigned low = std::min(minLevel, maxLevel);
    unsigned high = std::max(minLevel, maxLevel);
    unsigned maintained = Word(node, zone.maintainedLux);
    unsigned measured = Word(node, zone.measuredLux);
    unsigned wanted = maintained > measured ? (maintained - measured) * kFullLevel / maintained : 0;
    return std::clamp(wanted, low, high);
}

unsigned StepTowards(unsigned level, unsigned target)
{
    if (level < target)
        return std::min(level + kLevelStepPerSecond, target);
    return level > target + kLevelStepPerSecond ? level - kLevelStepPerSecond : target;
}

void FollowLights(SimulatedNode& node, const ZoneNvs& zone, bool lit)
{
    unsigned level = StepTowards(Byte(node, zone.light1Level), TargetLevel(node, zone, lit));
    unsigned offset = std::min(Word(node, zone.light2Offset) * 2, kFullLevel);
    SetByte(node, zone.light1Level, level);
    SetByte(node, zone.light2Level, level > offset ? level - offset : 0);
    SetByte(node, zone.light3Level, level);
}

void CountRunHours(SimulatedNode& node, LONG counter, unsigned& onSeconds, bool on)
{
    if (!on)
        return;
    if (++onSeconds < kOnSecondsPerRunHour)
        return;
    onSeconds = 0;
    unsigned hours = Word(node, counter);
    if (hours < 0xFFFF)
        SetWord(node, counter, hours + 1);
}

} // namespace

void RoomSimulation::Advance(SimulatedNode& node, int ms, std::mt19937& random)
{
    if (ms <= 0)
        return;
    m_pendingMs += ms;
    while (m_pendingMs >= 1000) {
        m_pendingMs -= 1000;
        Step(node, random);
    }
}

// A VAV that is open when the simulation starts stays open for its hold time.
void RoomSimulation::Start(const SimulatedNode& node)
{
    for (std::size_t i = 0; i < kZones.size(); ++i) {
        bool vavOpen = node.Value(kZones[i].vavState).back() != 0;
        m_zones[i].vavRemainingTenths = vavOpen ? Word(node, kZones[i].vavHoldTime) : 0;
    }
    m_started = true;
}

void RoomSimulation::Step(SimulatedNode& node, std::mt19937& random)
{
    if (!m_started)
        Start(node);
    for (std::size_t i = 0; i < kZones.size(); ++i) {
        const ZoneNvs& zone = kZones[i];
        ZoneState& state = m_zones[i];
        bool occupied = UpdateOccupancy(node, zone, random);
        DriftDaylight(node, zone, random);
        FollowLights(node, zone, occupied || Word(node, zone.countdown) > 0);

        state.vavRemainingTenths = occupied ? Word(node, zone.vavHoldTime) : CountDown(state.vavRemainingTenths);
        bool vavOpen = occupied || state.vavRemainingTenths > 0;
        SetWord(node, zone.vavState, vavOpen ? 0xC801 : 0x0000);

        CountRunHours(node, zone.light1RunHours, state.light1OnSeconds, Byte(node, zone.light1Level) > 0);
        CountRunHours(node, zone.light3RunHours, state.light3OnSeconds, Byte(node, zone.light3Level) > 0);
    }
}
