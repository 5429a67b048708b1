#pragma once
// A simulator started in the test's own process on loopback, serving from a thread of its own.
#include "host/lon/SteadyClock.h"
#include "host/simulator/NodeSimulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
