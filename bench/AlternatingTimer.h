#pragma once
// Times an operation against its baseline in alternating batches, each on the thread's CPU
// clock, so that on a shared machine both see the same load: other builds slow a tick and its
// baseline alike, and time the thread spends off the CPU counts for neither. The benchmark's
// counters get each one's time per run (measured_ns, baseline_ns) and the heap use of the
// measured one per run (heap_bytes, allocations).
#include <benchmark/benchmark.h>

#include <cstdint>

class AlternatingTimer {
public:
    // Enough runs that reading the clock is lost in a batch, few enough that a batch is much
    // shorter than the scheduler's time slice.
    static constexpr int RunsPerBatch = 64;

    template <typename Measured, typename Baseline>
    void Run(benchmark::State& state, Measured&& measured, Baseline&& baseline)
    {
        bool measuredFirst = true;
        for (auto _ : state) {
            if (measuredFirst) {
                TimeMeasured(measured);
                TimeBaseline(baseline);
            } else {
                TimeBaseline(baseline);
                TimeMeasured(measured);
            }
            measuredFirst = !measuredFirst;
        }
        Report(state);
    }

private:
    struct Sample {
        std::int64_t cpuNs;
        std::uint64_t bytes;
        std::uint64_t allocations;
    };
    static Sample Now();

    template <typename Operation>
    void TimeMeasured(Operation& measured)
    {
        const Sample before = Now();
        for (int run = 0; run < RunsPerBatch; ++run)
            measured();
        const Sample after = Now();
        m_measuredNs += after.cpuNs - before.cpuNs;
        m_bytes += after.bytes - before.bytes;
        m_allocations += after.allocations - before.allocations;
    }

    template <typename Operation>
    void TimeBaseline(Operation& baseline)
    {
        const Sample before = Now();
        for (int run = 0; run < RunsPerBatch; ++run)
            baseline();
        m_baselineNs += Now().cpuNs - before.cpuNs;
    }

    void Report(benchmark::State& state) const;

    std::int64_t m_measuredNs = 0;
    std::int64_t m_baselineNs = 0;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_allocations = 0;
};
