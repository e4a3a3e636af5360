/*
 * Hosts a CLAP plug-in for tests. openEntry loads a module once per path and caches its
 * initialised entry. The constructor fills a clap_host with inert callbacks, then runs
 * create_plugin, init, activate and start_processing in that order, stopping at and recording the
 * first failure. The destructor undoes only the steps that succeeded. process builds the transport
 * from the host's double-precision position, gathers stereo input, one input bus, two output buses
 * and a time-sorted EventList, appends the output to a Render, and advances the sample count and
 * beats. flush passes events outside processing, and render loops process over blocks.
 */
#include "ClapInstance.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace
{

// The module's entry, opened and initialised once per file for the program's life.
const clap_plugin_entry* openEntry(const std::string& clapFile, std::string& failure)
{
    // Only successes are cached, so a path that failed is tried again on the next call. A cached
    // entry is reused without a second init, and modules stay loaded, with no deinit, for the
    // program's life.
    static std::map<std::string, const clap_plugin_entry*> entries;
    if (const auto found = entries.find(clapFile); found != entries.end())
        return found->second;

#ifdef _WIN32
    // A CLAP is a DLL on Windows: loaded as hosts load it, its entry a data export.
    HMODULE module = LoadLibraryA(clapFile.c_str());
    if (module == nullptr)
    {
        failure = "LoadLibrary failed with error " + std::to_string(GetLastError());
        return nullptr;
    }
    const auto* entry = reinterpret_cast<const clap_plugin_entry*>(
        reinterpret_cast<void*>(GetProcAddress(module, "clap_entry")));
#else
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than during
    // processing; RTLD_LOCAL keeps the module's symbols out of global lookup.
    void* module = dlopen(clapFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        failure = std::string("dlopen failed: ") + dlerror();
        return nullptr;
    }
    const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(module, "clap_entry"));
#endif
    if (entry == nullptr)
    {
        failure = "the module exports no clap_entry";
        return nullptr;
    }
    // The version is checked before init is called; init receives the module's path.
    if (!clap_version_is_compatible(entry->clap_version) || !entry->init(clapFile.c_str()))
    {
        failure = "clap_entry refused to initialise";
        return nullptr;
    }
    entries[clapFile] = entry;
    return entry;
}

// A null from get_extension tells the plug-in the host offers no extensions, and restart, process
// and callback requests are ignored.
const void* noExtension(const clap_host*, const char*)
{
    return nullptr;
}
void ignoreRequest(const clap_host*) {}

} // namespace

// The block's input events in time order, as clap_input_events hands them to the plug-in.
struct ClapInstance::EventList
{
    std::vector<clap_event_note> notes;
    std::vector<clap_event_param_value> values;
    // Points to the headers inside notes and values, sorted by time; list serves this order to the
    // plug-in.
    std::vector<const clap_event_header*> ordered;
    clap_input_events list{};

    explicit EventList(const std::vector<Event>& events)
    {
        // Reserved up front: `ordered` points into these vectors.
        notes.reserve(events.size());
        values.reserve(events.size());
        for (const auto& e : events)
        {
            // A non-negative noteKey makes a note-on whatever parameter holds; anything else
            // becomes a parameter-value event, even with CLAP_INVALID_ID.
            if (e.noteKey >= 0)
            {
                clap_event_note note{};
                note.header = {sizeof(clap_event_note), e.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON,
                               0};
                // Notes go to port 0 and channel 0 with no note id.
                note.note_id = -1;
                note.port_index = 0;
                note.channel = 0;
                note.key = e.noteKey;
                note.velocity = e.velocity;
                notes.push_back(note);
                ordered.push_back(&notes.back().header);
            }
            else
            {
                clap_event_param_value value{};
                value.header = {sizeof(clap_event_param_value), e.time, CLAP_CORE_EVENT_SPACE_ID,
                                CLAP_EVENT_PARAM_VALUE, 0};
                value.param_id = e.parameter;
                // The -1 fields leave the change unbound to any note, port, channel or key, so it
                // applies to the whole parameter.
                value.note_id = -1;
                value.port_index = -1;
                value.channel = -1;
                value.key = -1;
                value.value = e.value;
                values.push_back(value);
                ordered.push_back(&values.back().header);
            }
        }
        // A stable sort keeps equal times in the caller's order. Example: times 300, 0, 300 arrive
        // as 0, then the first 300, then the second.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const clap_event_header* a, const clap_event_header* b)
                         { return a->time < b->time; });
        // ctx points at this object, and ordered points into its members, so an EventList must not
        // be copied or moved; each one lives on the stack for one process or flush call.
        list.ctx = this;
        // Captureless lambdas convert to the plain function pointers the C struct needs.
        list.size = [](const clap_input_events* l)
        { return static_cast<uint32_t>(static_cast<const EventList*>(l->ctx)->ordered.size()); };
        list.get = [](const clap_input_events* l, uint32_t index)
        { return static_cast<const EventList*>(l->ctx)->ordered[index]; };
    }
};

namespace
{

// The plug-in's output events (parameter gestures and the like) are of no interest here.
bool acceptEvent(const clap_output_events*, const clap_event_header*)
{
    return true;
}
// try_push accepts each output event and drops it.
const clap_output_events kDiscardedEvents{nullptr, acceptEvent};

} // namespace

ClapInstance::ClapInstance(const std::string& clapFile, const char* pluginId, double sampleRate,
                           uint32_t maxBlockSize)
    : rate(sampleRate), maxFrames(maxBlockSize)
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "brimvale-clap-test-host";
    host.vendor = "KORVEN";
    host.url = "";
    host.version = "1.0";
    host.get_extension = noExtension;
    host.request_restart = ignoreRequest;
    host.request_process = ignoreRequest;
    host.request_callback = ignoreRequest;

    const auto* entry = openEntry(clapFile, failure);
    if (entry == nullptr)
        return;
    const auto* factory = static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
    {
        failure = "no plug-in factory";
        return;
    }
    // The plug-in keeps &host, a member, which stays alive until after destroy runs in the
    // destructor.
    instance = factory->create_plugin(factory, &host, pluginId);
    if (instance == nullptr)
    {
        failure = std::string("the factory made no plug-in for id ") + pluginId;
        return;
    }
    if (!instance->init(instance))
    {
        failure = "init failed";
        return;
    }
    // The block range promised here is 1 to maxFrames, and process clamps frames to keep that
    // promise.
    activated = instance->activate(instance, rate, 1, maxFrames);
    if (!activated)
    {
        failure = "activate failed";
        return;
    }
    processing = instance->start_processing(instance);
    if (!processing)
        failure = "start_processing failed";
}

ClapInstance::~ClapInstance()
{
    // destroy runs whenever a plug-in was created, even if init failed; stop_processing and
    // deactivate run only when their counterparts succeeded, in reverse order of setup.
    if (instance == nullptr)
        return;
    if (processing)
        instance->stop_processing(instance);
    if (activated)
        instance->deactivate(instance);
    instance->destroy(instance);
}

const clap_plugin_params* ClapInstance::params() const
{
    // Asks the plug-in on each call; null when it lacks the extension.
    return static_cast<const clap_plugin_params*>(instance->get_extension(instance, CLAP_EXT_PARAMS));
}

const clap_plugin_state* ClapInstance::state() const
{
    return static_cast<const clap_plugin_state*>(instance->get_extension(instance, CLAP_EXT_STATE));
}

const clap_plugin_audio_ports* ClapInstance::audioPorts() const
{
    return static_cast<const clap_plugin_audio_ports*>(
        instance->get_extension(instance, CLAP_EXT_AUDIO_PORTS));
}

clap_id ClapInstance::parameterId(const std::string& name) const
{
    const auto* p = params();
    // Without a params extension the loop never runs and the result is CLAP_INVALID_ID; names must
    // match exactly, and the first match wins.
    for (uint32_t i = 0; p != nullptr && i < p->count(instance); ++i)
    {
        clap_param_info info{};
        if (p->get_info(instance, i, &info) && name == info.name)
            return info.id;
    }
    return CLAP_INVALID_ID;
}

std::string ClapInstance::text(clap_id id, double value) const
{
    char buffer[256] = {};
    // Requires the params extension; the zeroed 256-byte buffer stays terminated, and a refusal
    // from the plug-in yields "<no text>".
    if (!params()->value_to_text(instance, id, value, buffer, sizeof(buffer)))
        return "<no text>";
    return buffer;
}

void ClapInstance::startTransport(double bpm, bool playing, double beats)
{
    tempo = bpm;
    transportPlaying = playing;
    positionInBeats = beats;
}

void ClapInstance::process(uint32_t frames, const std::vector<Event>& events, Render& into,
                           const std::function<float(int, int64_t)>& input)
{
    // Frames beyond maxFrames are neither processed nor appended.
    frames = std::min(frames, maxFrames);

    // Positions travel as fixed-point numbers; the host keeps its own in doubles so that they do
    // not drift by a rounding per block.
    clap_event_transport transport{};
    transport.header = {sizeof(clap_event_transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
    if (transportPlaying)
        transport.flags |= CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = tempo;
    // Both timelines come from the same beat position: 1.5 beats at 120 BPM gives 0.75 s.
    transport.song_pos_beats =
        static_cast<clap_beattime>(std::llround(positionInBeats * CLAP_BEATTIME_FACTOR));
    transport.song_pos_seconds =
        static_cast<clap_sectime>(std::llround(positionInBeats * 60.0 / tempo * CLAP_SECTIME_FACTOR));
    // Bars are taken as four beats: position 6.5 gives floor(1.625) = 1, so the bar starts at beat
    // 4 and bar_number is 1.
    const double barStart = 4.0 * std::floor(positionInBeats / 4.0);
    transport.bar_start = static_cast<clap_beattime>(std::llround(barStart * CLAP_BEATTIME_FACTOR));
    transport.bar_number = static_cast<int32_t>(barStart / 4.0);
    transport.tsig_num = 4;
    transport.tsig_denom = 4;

    // Buffers are fresh and zeroed on each block: two input channels, then four outputs for the
    // two stereo ports.
    std::vector<std::vector<float>> in(2, std::vector<float>(frames, 0.0f));
    std::vector<std::vector<float>> out(4, std::vector<float>(frames, 0.0f));
    if (input)
    {
        for (int c = 0; c < 2; ++c)
        {
            // input receives absolute sample numbers, so a generator sees continuous time across
            // blocks.
            for (uint32_t i = 0; i < frames; ++i)
                in[static_cast<size_t>(c)][i] = input(c, samplesProcessed + i);
        }
    }
    float* inPointers[2] = {in[0].data(), in[1].data()};
    float* mainPointers[2] = {out[0].data(), out[1].data()};
    float* secondPointers[2] = {out[2].data(), out[3].data()};

    // Each bus has 32-bit data only, 2 channels, zero latency and no constant-channel mask.
    clap_audio_buffer inputs[1] = {{inPointers, nullptr, 2, 0, 0}};
    clap_audio_buffer outputs[2] = {{mainPointers, nullptr, 2, 0, 0}, {secondPointers, nullptr, 2, 0, 0}};

    EventList list(events);
    clap_process process{};
    // steady_time counts every sample processed so far, whether or not the transport plays.
    process.steady_time = samplesProcessed;
    process.frames_count = frames;
    process.transport = &transport;
    process.audio_inputs = inputs;
    process.audio_outputs = outputs;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 2;
    process.in_events = &list.list;
    process.out_events = &kDiscardedEvents;
    instance->process(instance, &process);

    // Resizing is a no-op after the first block; the insertions keep Render growing block by
    // block.
    into.main.resize(2);
    into.second.resize(2);
    for (size_t c = 0; c < 2; ++c)
    {
        into.main[c].insert(into.main[c].end(), out[c].begin(), out[c].end());
        into.second[c].insert(into.second[c].end(), out[2 + c].begin(), out[2 + c].end());
    }

    samplesProcessed += frames;
    // A stopped transport keeps its position. Example: 512 frames at 120 BPM and 48000 Hz move it
    // 512 * 120 / 60 / 48000, about 0.0213 beats.
    if (transportPlaying)
        positionInBeats += frames * tempo / 60.0 / rate;
}

void ClapInstance::flush(const std::vector<Event>& events)
{
    // Events are converted as in process; flush requires the params extension, and output events
    // are dropped.
    EventList list(events);
    params()->flush(instance, &list.list, &kDiscardedEvents);
}

ClapInstance::Render ClapInstance::render(int totalSamples, int blockSize,
                                          const std::function<std::vector<Event>(int)>& beforeBlock)
{
    Render result;
    // The last block may be shorter: 1000 samples in blocks of 512 give 512, then 488. beforeBlock
    // runs first, so a jumpTo inside it already shapes that block's transport.
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const auto events = beforeBlock ? beforeBlock(start) : std::vector<Event>{};
        process(static_cast<uint32_t>(std::min(blockSize, totalSamples - start)), events, result);
    }
    return result;
}
