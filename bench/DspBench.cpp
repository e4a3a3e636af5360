/*
 * Google Benchmark timings of single signal-processing primitives and small process blocks, mostly
 * at the two slice lengths from sliceSizes. Each benchmark builds its own Buffers, calls one
 * operation per iteration, and then reports samples per second through setSamples. ClobberMemory
 * or DoNotOptimize after each call keeps the compiler from dropping work whose result is never
 * read. Processors that keep state (meter, gain, phasor, clock, sequencer) carry it from one
 * iteration to the next, as they would across blocks.
 */
#include "Common/Math/Buffer.h"
#include "Common/Math/SignalProcessing.h"
#include "Common/MusicalContextStruct.h"
#include "Common/ProcessBlock/Analysis/PeakMeter.h"
#include "Common/ProcessBlock/Mix/Gain.h"
#include "Common/ProcessBlock/Oscillators/Phasor.h"
#include "Common/ProcessBlock/Sync/Clock.h"
#include "Common/ProcessBlock/Sync/Sequencer.h"
#include "Common/TransportStateStruct.h"

#include <benchmark/benchmark.h>

namespace
{
// Slice lengths: the engine's ducking chunk and a typical host block.
void sliceSizes(benchmark::internal::Benchmark* b)
{
    // Each Apply registers two runs, and the argument reaches the benchmark as state.range(0).
    b->Arg(64)->Arg(512);
}

// Work buffers as the engine keeps them, filled with a ramp from -1 to 1 so no operation meets
// special values.
struct Buffers
{
    Buffer<float> a;
    Buffer<float> b;
    Buffer<float> out;

    Buffers()
    {
        // a climbs by 2/kMaxSamples per sample over the whole buffer, and b starts at 1 and falls
        // half as fast, so b stays above zero throughout and the two buffers never hold the same
        // ramp.
        SignalProcessing::ramp(-1.0f, 2.0f / Buffer<float>::kMaxSamples, a.get(), a.size());
        SignalProcessing::ramp(1.0f, -1.0f / Buffer<float>::kMaxSamples, b.get(), b.size());
    }
};

// Must run after the timing loop, because iterations() is only final then; the reported rate then
// counts samples rather than calls.
void setSamples(benchmark::State& state, unsigned long n)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

// Writes a product into out without touching a or b, so every iteration sees the same input.
void BM_Mul(benchmark::State& state)
{
    Buffers buffers;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        SignalProcessing::mul(buffers.a.get(), buffers.b.get(), buffers.out.get(), n);
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}
BENCHMARK(BM_Mul)->Apply(sliceSizes);

void BM_MulSAddInPlace(benchmark::State& state)
{
    Buffers buffers;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        // a is both source and destination, so this times the aliased in-place case, and a's
        // contents change from one iteration to the next.
        SignalProcessing::mul_s_add(buffers.a.get(), 1.0f, buffers.b.get(), buffers.a.get(), n);
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}
BENCHMARK(BM_MulSAddInPlace)->Apply(sliceSizes);

void BM_Clip(benchmark::State& state)
{
    Buffers buffers;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        SignalProcessing::clip(buffers.a.get(), -0.5f, 0.5f, buffers.out.get(), n);
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}
BENCHMARK(BM_Clip)->Apply(sliceSizes);

void BM_RampAndFrac(benchmark::State& state)
{
    Buffers buffers;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        // The ramp refills out on every iteration, so frac, which works in place, always starts
        // from the same values.
        SignalProcessing::ramp(0.25f, 0.0137f, buffers.out.get(), n);
        SignalProcessing::frac(buffers.out.get(), n);
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}
BENCHMARK(BM_RampAndFrac)->Apply(sliceSizes);

void BM_Exp(benchmark::State& state)
{
    Buffers buffers;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        SignalProcessing::exp(buffers.a.get(), buffers.out.get(), n);
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}
BENCHMARK(BM_Exp)->Apply(sliceSizes);

// The meters' search: one pass over the whole 1024-sample window.
void BM_Peak1024(benchmark::State& state)
{
    Buffers buffers;
    float result = 0.0f;
    for (auto _ : state)
    {
        // Always 1024 samples regardless of sliceSizes, and setSamples below counts the same 1024.
        SignalProcessing::peak(buffers.a.get(), result, 1024);
        benchmark::DoNotOptimize(result);
    }
    setSamples(state, 1024);
}
BENCHMARK(BM_Peak1024);

void BM_PeakMeter(benchmark::State& state)
{
    Buffers buffers;
    PeakMeter meter(true);
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        meter.process(buffers.a.get(), n, 0);
        // Holding the reading keeps the meter's processing from being optimised away.
        benchmark::DoNotOptimize(meter.getReading(0));
    }
    setSamples(state, n);
}
BENCHMARK(BM_PeakMeter)->Apply(sliceSizes);

// A flat decibel buffer (the usual case: the parameter is not ramping) and a ramping one.
void gainBuffer(benchmark::State& state, float slope)
{
    Buffers buffers;
    Buffer<float> decibels;
    // A slope of 0 gives a constant -3 dB buffer; 0.001 rises one thousandth of a dB per sample.
    SignalProcessing::ramp(-3.0f, slope, decibels.get(), decibels.size());
    Gain gain;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        // Gain works in place on out, so each iteration processes the previous iteration's output.
        gain.process(buffers.out.get(), n, decibels.get());
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}

void BM_GainFlatBuffer(benchmark::State& state)
{
    gainBuffer(state, 0.0f);
}
BENCHMARK(BM_GainFlatBuffer)->Apply(sliceSizes);

void BM_GainRampingBuffer(benchmark::State& state)
{
    gainBuffer(state, 0.001f);
}
BENCHMARK(BM_GainRampingBuffer)->Apply(sliceSizes);

void BM_PhasorFrequencyBuffer(benchmark::State& state)
{
    Buffers buffers;
    Buffer<float> hertz(Buffer<float>::kMaxSamples, 0.0f);
    // Frequency starts at 200 Hz and falls by 0.01 Hz per sample.
    SignalProcessing::ramp(200.0f, -0.01f, hertz.get(), hertz.size());
    Phasor phasor;
    phasor.init(1, 44100.0);
    PhasorParameters p;
    p.frequencyBuffer = hertz.get();
    // With this flag set, the phasor reads a per-sample frequency from frequencyBuffer.
    p.useFrequencyBuffer = true;
    const auto n = static_cast<unsigned long>(state.range(0));
    for (auto _ : state)
    {
        phasor.process(buffers.out.get(), n, 0, p);
        benchmark::ClobberMemory();
    }
    setSamples(state, n);
}
BENCHMARK(BM_PhasorFrequencyBuffer)->Apply(sliceSizes);

// The engine's per-slice musical time: the clock finds the ticks, the sequencer their velocities, with
// the host position moving on by the slice each time as it does between blocks.
void BM_ClockAndSequencer(benchmark::State& state)
{
    const auto n = static_cast<unsigned long>(state.range(0));
    Clock clock;
    clock.init(1, 44100.0);
    clock.setGroove(0.5);
    Sequencer sequencer(16);
    sequencer.init(1, 44100.0);
    for (unsigned long i = 0; i < 16; ++i)
        sequencer.setStep(i, i % 3 == 0 ? 127.0f : 0.0f);
    Buffer<float> ticks;
    Buffer<float> velocities;

    MusicalContextStruct context;
    TransportStateStruct transport;
    transport.playing = true;
    // Quarter notes covered by n samples at 44.1 kHz: with a tempo of 120 and n = 512, 512 × 2 /
    // 44100 ≈ 0.0232.
    const double beatsPerSlice = static_cast<double>(n) * (context.tempo / 60.0) / 44100.0;
    for (auto _ : state)
    {
        // Both contexts are updated before either processes, and the clock runs first because the
        // sequencer reads the ticks it writes.
        clock.updateContext(context, transport);
        sequencer.updateContext(context, transport);
        clock.process(ticks.get(), n, 0, nullptr);
        sequencer.process(ticks.get(), velocities.get(), n, 0);
        benchmark::ClobberMemory();
        context.positionInQuarterNotes += beatsPerSlice;
        // Wrap after an hour of music to keep the position in its usual range.
        if (context.positionInQuarterNotes > 7200.0)
            context.positionInQuarterNotes = 0.0;
    }
    setSamples(state, n);
}
BENCHMARK(BM_ClockAndSequencer)->Apply(sliceSizes);
} // namespace
