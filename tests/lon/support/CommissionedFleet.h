#pragma once
// A fleet of simulated room controllers already commissioned: count nodes named by nameOf(i)
// at subnet/10 and up, recorded in the network store at storePath with the host on that subnet,
// and given those addresses by the simulator's state file at statePath, so that a test sends no
// commissioning traffic. The simulator's options to serve them follow.
#include "host/lon/NetworkStore.h"
#include "host/simulator/SimulatorState.h"
#include "tests/lon/support/LoopbackSimulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

inline lon::SimulatorOptions RecordCommissionedFleet(const std::string& storePath, const std::string& statePath,
                                                     std::uint8_t subnet, int count,
                                                     const std::function<std::string(int)>& nameOf)
{
    lon::SimulatorOptions options = QuietRooms(subnet, count);
    options.stateFile = statePath;

    auto opening = NetworkStore::Open(storePath);
    EXPECT_TRUE(opening) << opening.Error();
    if (!opening)
        return options;
    auto store = std::move(*opening);
    HostLonAddress host;
    host.subnet = subnet;
    const auto changed = store->SetHostAddress(host);
    EXPECT_TRUE(changed) << changed.Error();
    lon::SimulatorState::Nodes commissioned;
    for (int i = 0; i < count; ++i) {
        const lon::NeuronId id = NeuronIdOf(subnet, i);
        const auto nodeNumber = static_cast<std::uint8_t>(10 + i);
        commissioned[id] = {lon::LonAddress{lon::Domain::Loopback(), subnet, nodeNumber}, true, std::nullopt};
        const CommissionedNode record{nameOf(i), id, *lon::ProgramId::Parse("945A52335F36622E"), subnet, nodeNumber};
        const auto added = store->AddNode(record);
        EXPECT_TRUE(added) << added.Error();
    }
    const auto stateSaved = lon::SimulatorState::Save(statePath, commissioned);
    EXPECT_TRUE(stateSaved) << stateSaved.Error();
    return options;
}
