#include "KorvenBrimvaleDSPKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The whole engine as the processor drives it: stereo, steps firing at 120 BPM, bus 0 then bus 1
// for every slice. Reports nanoseconds per sample frame and the real-time factor. The third argument
// picks the kick's arithmetic: 0 the plug-in's fast one, 1 the exact reference.
static void BM_EngineProcess(benchmark::State& state)
{
    const double sampleRate = static_cast<double>(state.range(0));
    const auto slice = static_cast<unsigned long>(state.range(1));
    const auto arithmetic = AnalogKick::getArithmetic();
    AnalogKick::setArithmetic(state.range(2) == 0 ? AnalogKick::Arithmetic::Fast
                                                  : AnalogKick::Arithmetic::Exact);

    // On the heap, as the processor holds it: on the stack, where the kernel's members fell
    // against its heap buffers moved with the stack's random start, and one and the same build
    // measured 25 or 35 ns per frame from run to run.
    auto owned = std::make_unique<KorvenBrimvaleDSPKernel>();
    KorvenBrimvaleDSPKernel& kernel = *owned;
    kernel.init(2, sampleRate);
    kernel.setup();

    std::vector<float> left(slice), right(slice), kickLeft(slice), kickRight(slice);
    BufferList mainBus{left.data(), right.data()};
    BufferList secondBus{kickLeft.data(), kickRight.data()};
    kernel.setBuffers({&mainBus}, {&mainBus, &secondBus});
    kernel.transportState.playing = true;

    // The input is made once so that the loop measures the engine, not the test signal.
    std::vector<float> source(slice * 64);
    for (unsigned long i = 0; i < source.size(); ++i)
    {
        source[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    }

    const double beatsPerSample = 120.0 / 60.0 / sampleRate;
    unsigned long position = 0;
    for (auto _ : state)
    {
        const float* in = source.data() + (position % source.size());
        std::copy(in, in + slice, left.begin());
        std::copy(in, in + slice, right.begin());
        kernel.musicalContext.positionInQuarterNotes = static_cast<double>(position) * beatsPerSample;
        kernel.process(slice, 0, 0);
        kernel.process(slice, 0, 1);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(kickLeft.data());
        position += slice;
    }

    const double frames = static_cast<double>(state.iterations()) * static_cast<double>(slice);
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio rendered per second of processing.
    state.counters["realtime_x"] = benchmark::Counter(frames / sampleRate, benchmark::Counter::kIsRate);
    AnalogKick::setArithmetic(arithmetic);
}
BENCHMARK(BM_EngineProcess)->ArgsProduct({{44100, 48000, 96000}, {64, 512}, {0, 1}});
