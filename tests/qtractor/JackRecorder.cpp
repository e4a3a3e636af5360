// A small JACK client for the Qtractor tests: it records the ports it is given (Qtractor's buses and its
// metronome bus) side by side, sample for sample, and drives JACK's transport, which Qtractor follows:
//
//   brimvale_jack_recorder OUT.wav LOG.txt SECONDS-TO-WAIT PORT... -- ACTION...
//
// It waits up to SECONDS-TO-WAIT for every PORT to exist, connects each to an input of its own, and
// then carries out the actions in turn, timed by the frames it has recorded:
//
//   locate:FRAME   move the transport to FRAME (stopped, so that the next start begins there)
//   play:SECONDS   start the transport and record for SECONDS after it is seen rolling
//   stop:SECONDS   stop it and record for SECONDS after it is seen stopped
//
// OUT.wav holds every recorded frame (32-bit float, one channel per port); LOG.txt one line per
// process cycle: the cycle's first frame in the recording, whether the transport rolled, its frame and
// Qtractor's bar, beat and tick. Exits 0 when every action was carried out.

#include <jack/jack.h>
#include <jack/transport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Cycle
{
    uint64_t recorded;
    int rolling;
    uint32_t frame;
    int32_t bar;
    int32_t beat;
    int32_t tick;
};

struct Recorder
{
    jack_client_t* client = nullptr;
    std::vector<jack_port_t*> inputs;
    // Interleaved, sized for the whole run before the client is activated: the process callback
    // never allocates.
    std::vector<float> samples;
    std::vector<Cycle> cycles;
    std::atomic<uint64_t> frames{0};
    std::atomic<size_t> cycleCount{0};
    std::atomic<int> rolling{0};
    std::atomic<bool> overflow{false};
};

int process(jack_nframes_t n, void* argument)
{
    auto& recorder = *static_cast<Recorder*>(argument);
    const size_t channels = recorder.inputs.size();
    const uint64_t at = recorder.frames.load(std::memory_order_relaxed);

    jack_position_t position;
    const auto state = jack_transport_query(recorder.client, &position);
    const int rolling = state == JackTransportRolling ? 1 : 0;
    const size_t cycle = recorder.cycleCount.load(std::memory_order_relaxed);
    if (cycle < recorder.cycles.size())
    {
        const bool bbt = (position.valid & JackPositionBBT) != 0;
        recorder.cycles[cycle] = {at,
                                  rolling,
                                  position.frame,
                                  bbt ? position.bar : 0,
                                  bbt ? position.beat : 0,
                                  bbt ? position.tick : 0};
        recorder.cycleCount.store(cycle + 1, std::memory_order_release);
    }

    if ((at + n) * channels > recorder.samples.size())
    {
        recorder.overflow = true;
        return 0;
    }
    for (size_t c = 0; c < channels; ++c)
    {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(recorder.inputs[c], n));
        for (jack_nframes_t i = 0; i < n; ++i)
            recorder.samples[(at + i) * channels + c] = in[i];
    }
    recorder.rolling.store(rolling, std::memory_order_relaxed);
    recorder.frames.store(at + n, std::memory_order_release);
    return 0;
}

void put32(std::FILE* file, uint32_t value)
{
    const unsigned char bytes[] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

void put16(std::FILE* file, uint16_t value)
{
    const unsigned char bytes[] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

bool writeWav(const char* path, const std::vector<float>& samples, size_t frames, size_t channels,
              uint32_t rate)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const auto dataBytes = static_cast<uint32_t>(frames * channels * sizeof(float));
    std::fwrite("RIFF", 1, 4, file);
    put32(file, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    put16(file, 3); // IEEE float
    put16(file, static_cast<uint16_t>(channels));
    put32(file, rate);
    put32(file, static_cast<uint32_t>(rate * channels * sizeof(float)));
    put16(file, static_cast<uint16_t>(channels * sizeof(float)));
    put16(file, 32);
    std::fwrite("data", 1, 4, file);
    put32(file, dataBytes);
    std::fwrite(samples.data(), sizeof(float), frames * channels, file);
    return std::fclose(file) == 0;
}

struct Action
{
    std::string kind;
    double value = 0.0;
};

// Waits until `done` holds or `seconds` of wall time have passed.
template <typename Done> bool waitFor(Done done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
    {
        std::fprintf(stderr, "usage: %s OUT.wav LOG.txt SECONDS-TO-WAIT PORT... -- ACTION...\n", argv[0]);
        return 2;
    }
    const char* wavPath = argv[1];
    const char* logPath = argv[2];
    const double portWait = std::atof(argv[3]);
    std::vector<std::string> ports;
    std::vector<Action> actions;
    bool afterSeparator = false;
    for (int i = 4; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--")
            afterSeparator = true;
        else if (!afterSeparator)
            ports.push_back(argument);
        else
        {
            const auto colon = argument.find(':');
            if (colon == std::string::npos)
            {
                std::fprintf(stderr, "bad action '%s'\n", argument.c_str());
                return 2;
            }
            actions.push_back({argument.substr(0, colon), std::atof(argument.c_str() + colon + 1)});
        }
    }

    Recorder recorder;
    jack_status_t status;
    recorder.client = jack_client_open("brimvale_recorder", JackNoStartServer, &status);
    if (recorder.client == nullptr)
    {
        std::fprintf(stderr, "cannot connect to the JACK server (status 0x%x)\n",
                     static_cast<unsigned>(status));
        return 1;
    }
    const jack_nframes_t rate = jack_get_sample_rate(recorder.client);

    // Room for every action's time, the waits until the transport follows, and a margin.
    double seconds = 30.0;
    for (const auto& action : actions)
        seconds += action.kind == "locate" ? 1.0 : action.value + 2.0;
    const auto capacity = static_cast<size_t>(seconds * rate);
    recorder.samples.assign(capacity * ports.size(), 0.0f);
    recorder.cycles.resize(capacity / 16 + 1024);

    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto name = "in_" + std::to_string(i + 1);
        recorder.inputs.push_back(
            jack_port_register(recorder.client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    }
    jack_set_process_callback(recorder.client, process, &recorder);

    int result = 0;
    const auto fail = [&](const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        result = 1;
    };
    for (const auto& port : ports)
        if (!waitFor([&] { return jack_port_by_name(recorder.client, port.c_str()) != nullptr; }, portWait))
            fail("no port " + port + " after " + std::to_string(portWait) + " s");

    if (result == 0 && jack_activate(recorder.client) != 0)
        fail("cannot activate the client");
    for (size_t i = 0; result == 0 && i < ports.size(); ++i)
        if (jack_connect(recorder.client, ports[i].c_str(), jack_port_name(recorder.inputs[i])) != 0)
            fail("cannot connect " + ports[i]);

    const auto recordFor = [&](double secondsMore)
    {
        const uint64_t until =
            recorder.frames.load(std::memory_order_acquire) + static_cast<uint64_t>(secondsMore * rate);
        return waitFor([&] { return recorder.frames.load(std::memory_order_acquire) >= until; },
                       secondsMore * 20.0 + 30.0);
    };
    for (const auto& action : actions)
    {
        if (result != 0)
            break;
        if (action.kind == "locate")
        {
            jack_transport_locate(recorder.client, static_cast<jack_nframes_t>(action.value));
            // The move takes a cycle or two; a short stretch of stopped recording covers it.
            if (!recordFor(0.2))
                fail("JACK stopped processing");
        }
        else if (action.kind == "play")
        {
            jack_transport_start(recorder.client);
            if (!waitFor([&] { return recorder.rolling.load() == 1; }, 20.0))
                fail("the transport did not start");
            else if (!recordFor(action.value))
                fail("JACK stopped processing");
        }
        else if (action.kind == "stop")
        {
            jack_transport_stop(recorder.client);
            if (!waitFor([&] { return recorder.rolling.load() == 0; }, 20.0))
                fail("the transport did not stop");
            else if (!recordFor(action.value))
                fail("JACK stopped processing");
        }
        else
            fail("unknown action " + action.kind);
    }
    jack_transport_stop(recorder.client);
    jack_deactivate(recorder.client);
    if (recorder.overflow)
        fail("the recording ran out of room");

    const auto frames = static_cast<size_t>(recorder.frames.load());
    if (!writeWav(wavPath, recorder.samples, frames, ports.size(), rate))
        fail(std::string("cannot write ") + wavPath);
    if (std::FILE* log = std::fopen(logPath, "w"))
    {
        const size_t count = recorder.cycleCount.load();
        for (size_t i = 0; i < count; ++i)
        {
            const auto& c = recorder.cycles[i];
            std::fprintf(log, "%llu %d %u %d %d %d\n", static_cast<unsigned long long>(c.recorded), c.rolling,
                         c.frame, c.bar, c.beat, c.tick);
        }
        std::fclose(log);
    }
    jack_client_close(recorder.client);
    return result;
}
