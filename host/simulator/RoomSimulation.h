#pragma once
// The slow life of the room behind the simulated node: people come and go, countdowns run
// down, daylight drifts, the lights follow, run hours grow. Time moves in whole seconds;
// milliseconds left over are kept for the next call.
#include <array>
#include <random>

class SimulatedNode;

class RoomSimulation {
public:
    void Advance(SimulatedNode& node, int ms, std::mt19937& random);

private:
    struct ZoneState {
        unsigned vavRemainingTenths = 0;
        unsigned light1OnSeconds = 0;
        unsigned light3OnSeconds = 0;
    };

    void Start(const SimulatedNode& node);
    void Step(SimulatedNode& node, std::mt19937& random);

    bool m_started = false;
    long long m_pendingMs = 0;
    std::array<ZoneState, 2> m_zones{};
};
