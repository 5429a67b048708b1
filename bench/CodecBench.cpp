// Time per call of each value codec, over a small table of typical and
// awkward inputs.
#include "codec/Snvt.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr std::array<double, 8> kValues = {
    0.0, 12.5, 50.25, 300.7, -1.0, 6553.6, 4294967301.0, std::numeric_limits<double>::infinity(),
};

constexpr std::array<std::uint8_t, 8> kBytes = {0x00, 0x01, 0x05, 0x7F, 0x80, 0xA0, 0xC8, 0xFF};

// Shows the time of one call, not of one pass over the table.
void ReportTimePerCall(benchmark::State& state, std::size_t callsPerIteration)
{
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(callsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <auto Encode>
void BenchEncoder(benchmark::State& state)
{
    for (auto _ : state) {
        for (double v : kValues) {
            benchmark::DoNotOptimize(Encode(v));
        }
    }
    ReportTimePerCall(state, kValues.size());
}

template <auto Decode>
void BenchOneByteDecoder(benchmark::State& state)
{
    for (auto _ : state) {
        for (std::uint8_t b : kBytes) {
            benchmark::DoNotOptimize(Decode(b));
        }
    }
    ReportTimePerCall(state, kBytes.size());
}

template <auto Decode>
void BenchTwoByteDecoder(benchmark::State& state)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBytes.size(); ++i) {
            benchmark::DoNotOptimize(Decode(kBytes[i], kBytes[kBytes.size() - 1 - i]));
        }
    }
    ReportTimePerCall(state, kBytes.size());
}

template <auto FlagOperation>
void BenchFlagOperation(benchmark::State& state)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBytes.size(); ++i) {
            benchmark::DoNotOptimize(FlagOperation(kBytes[i], static_cast<int>(i)));
        }
    }
    ReportTimePerCall(state, kBytes.size());
}

void BM_Uint16FromBytes(benchmark::State& state) { BenchTwoByteDecoder<Uint16FromBytes>(state); }
void BM_TimeSecFromBytes(benchmark::State& state) { BenchTwoByteDecoder<TimeSecFromBytes>(state); }
void BM_SignedByteValue(benchmark::State& state) { BenchOneByteDecoder<SignedByteValue>(state); }
void BM_PercentFromByte(benchmark::State& state) { BenchOneByteDecoder<PercentFromByte>(state); }
void BM_PercentToByte(benchmark::State& state) { BenchEncoder<PercentToByte>(state); }
void BM_HighByteOf(benchmark::State& state) { BenchEncoder<HighByteOf>(state); }
void BM_LowByteOf(benchmark::State& state) { BenchEncoder<LowByteOf>(state); }
void BM_TimeSecHighByte(benchmark::State& state) { BenchEncoder<TimeSecHighByte>(state); }
void BM_TimeSecLowByte(benchmark::State& state) { BenchEncoder<TimeSecLowByte>(state); }
void BM_SetFlagBit(benchmark::State& state) { BenchFlagOperation<SetFlagBit>(state); }
void BM_ClearFlagBit(benchmark::State& state) { BenchFlagOperation<ClearFlagBit>(state); }
void BM_TestFlagBit(benchmark::State& state) { BenchFlagOperation<TestFlagBit>(state); }
void BM_ReverseFlagBits(benchmark::State& state) { BenchOneByteDecoder<ReverseFlagBits>(state); }

} // namespace

BENCHMARK(BM_Uint16FromBytes);
BENCHMARK(BM_TimeSecFromBytes);
BENCHMARK(BM_SignedByteValue);
BENCHMARK(BM_PercentFromByte);
BENCHMARK(BM_PercentToByte);
BENCHMARK(BM_HighByteOf);
BENCHMARK(BM_LowByteOf);
BENCHMARK(BM_TimeSecHighByte);
BENCHMARK(BM_TimeSecLowByte);
BENCHMARK(BM_SetFlagBit);
BENCHMARK(BM_ClearFlagBit);
BENCHMARK(BM_TestFlagBit);
BENCHMARK(BM_ReverseFlagBits);

BENCHMARK_MAIN();
