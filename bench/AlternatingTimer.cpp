#include "bench/AlternatingTimer.h"

#include "bench/AllocationCounter.h"

#include <ctime>

AlternatingTimer::Sample AlternatingTimer::Now()
{
    const std::uint64_t bytes = AllocationCounter::Bytes();
    const std::uint64_t allocations = AllocationCounter::Count();
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return Sample{static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec, bytes, allocations};
}

void AlternatingTimer::Report(benchmark::State& state) const
{
    const double runs = static_cast<double>(state.iterations()) * RunsPerBatch;
    if (runs == 0)
        return;
    state.counters["measured_ns"] = static_cast<double>(m_measuredNs) / runs;
    state.counters["baseline_ns"] = static_cast<double>(m_baselineNs) / runs;
    state.counters["heap_bytes"] = static_cast<double>(m_bytes) / runs;
    state.counters["allocations"] = static_cast<double>(m_allocations) / runs;
}
