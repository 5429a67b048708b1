#pragma once
// A simulator started in the test's own process on loopback, serving from a thread of its own.
#include "host/lon/SteadyClock.h"
#include "host/simulator/NodeSimulator.h"
#include "host/simulator/SimulatedLonNode.h"
#include "tests/lon/support/LoopbackNetwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

// The Neuron ID of node `index` of a simulator whose nodes start at the subnet's factory address
// (options.firstIp = loopback::Factory(subnet)).
inline lon::NeuronId NeuronIdOf(std::uint8_t subnet, int index = 0)
{
    return lon::SimulatedLonNode::NeuronIdFor(loopback::Factory(subnet), index);
}

// Simulated rooms at the subnet's factory addresses that keep still and keep quiet: no live
// room values and no service-pin message on start, so that a test sees only what it causes.
inline lon::SimulatorOptions QuietRooms(std::uint8_t subnet, int count = 1)
{
    lon::SimulatorOptions options;
    options.firstIp = loopback::Factory(subnet);
    options.count = count;
    options.liveRoom = false;
    options.servicePinOnStart = false;
    return options;
}

class LoopbackSimulator {
public:
    explicit LoopbackSimulator(lon::SimulatorOptions options) : m_simulator(std::move(options), m_clock)
    {
        const auto opened = m_simulator.Open();
        m_opened = opened.HasValue();
        EXPECT_TRUE(m_opened) << opened.Error();
        if (m_opened)
            m_simulator.Start();
    }

    bool Opened() const { return m_opened; }
    lon::NodeSimulator& operator*() { return m_simulator; }
    lon::NodeSimulator* operator->() { return &m_simulator; }

private:
    lon::SteadyClock m_clock;
    lon::NodeSimulator m_simulator;
    bool m_opened = false;
};
