// The LV2 entry points, built into the LV2 plug-in only. They wrap JUCE's LV2 client (whose own
// entry points are renamed juceLv2Descriptor / juceLv2UiDescriptor at build time) for two reasons:
//
// - JUCE's LV2 play head keeps only the last time:Position of a block, drops its sample offset and
//   the bar-relative beat (time:barBeat), which is all of the position some hosts send. Before each
//   block the wrapper reads every position report of the event input into the processor's
//   TransportFeed, which the processor prefers to the play head.
// - One binary serves two LV2 plug-ins: index 0 under the product's own URI, whose event input
//   takes no MIDI (so hosts such as Ardour send it the transport on an audio track), and index 1,
//   the same code under a second URI whose event input takes MIDI, for MIDI tracks. Their Turtle
//   files differ only there.
//
// The wrapper's instance owns JUCE's, so every function that receives a plug-in handle is wrapped:
// the plug-in's, the state interface's, and the UI's instantiate (whose instance-access feature
// carries the handle JUCE's editor expects).
#include "Lv2TransportReader.h"
#include "TransportFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#ifndef BRIMVALE_LV2_MIDI_URI
#error "BRIMVALE_LV2_MIDI_URI names the MIDI-input variant's URI"
#endif

extern "C" const LV2_Descriptor* juceLv2Descriptor(uint32_t index);
extern "C" const LV2UI_Descriptor* juceLv2UiDescriptor(uint32_t index);

namespace
{

constexpr uint32_t noPort = std::numeric_limits<uint32_t>::max();

struct Instance
{
    explicit Instance(const LV2_URID_Map& map) : reader(map) {}

    const LV2_Descriptor* juce = nullptr;
    LV2_Handle juceHandle = nullptr;
    TransportFeed feed;
    Lv2TransportReader reader;
    // JUCE's event input comes right after the audio ports; noPort when no processor took the feed.
    uint32_t eventInputPort = noPort;
    const LV2_Atom_Sequence* eventInput = nullptr;
};

Instance& instanceOf(LV2_Handle handle)
{
    return *static_cast<Instance*>(handle);
}

const LV2_Descriptor& juceDescriptor()
{
    return *juceLv2Descriptor(0);
}

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*>((*feature)->data);
    return nullptr;
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features)
{
    const auto* map = findUridMap(features);
    if (map == nullptr)
        return nullptr;

    auto instance = std::make_unique<Instance>(*map);
    instance->juce = &juceDescriptor();
    {
        const TransportFeed::Offer offer(instance->feed);
        instance->juceHandle = instance->juce->instantiate(instance->juce, sampleRate, bundlePath, features);
    }
    if (instance->juceHandle == nullptr)
        return nullptr;

    if (const auto* processor = static_cast<const juce::AudioProcessor*>(instance->feed.owner()))
        instance->eventInputPort = static_cast<uint32_t>(processor->getTotalNumInputChannels() +
                                                         processor->getTotalNumOutputChannels());
    return instance.release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = instanceOf(handle);
    if (port == instance.eventInputPort)
        instance.eventInput = static_cast<const LV2_Atom_Sequence*>(data);
    instance.juce->connect_port(instance.juceHandle, port, data);
}

void activate(LV2_Handle handle)
{
    auto& instance = instanceOf(handle);
    if (instance.juce->activate != nullptr)
        instance.juce->activate(instance.juceHandle);
}

void run(LV2_Handle handle, uint32_t sampleCount)
{
    auto& instance = instanceOf(handle);
    if (instance.eventInput != nullptr)
        instance.reader.read(*instance.eventInput, sampleCount, instance.feed);
    else
        instance.feed.clear();
    instance.juce->run(instance.juceHandle, sampleCount);
}

void deactivate(LV2_Handle handle)
{
    auto& instance = instanceOf(handle);
    if (instance.juce->deactivate != nullptr)
        instance.juce->deactivate(instance.juceHandle);
}

void cleanup(LV2_Handle handle)
{
    // JUCE's instance (and the processor, which reads the feed) goes before the feed.
    std::unique_ptr<Instance> instance(&instanceOf(handle));
    instance->juce->cleanup(instance->juceHandle);
}

const LV2_State_Interface* juceState()
{
    return static_cast<const LV2_State_Interface*>(juceDescriptor().extension_data(LV2_STATE__interface));
}

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                           uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->save(instanceOf(handle).juceHandle, store, state, flags, features);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->restore(instanceOf(handle).juceHandle, retrieve, state, flags, features);
}

const void* extensionData(const char* uri)
{
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
    {
        static const LV2_State_Interface state{saveState, restoreState};
        return juceState() != nullptr ? &state : nullptr;
    }
    // The rest (the Turtle writer the build calls) takes no plug-in handle.
    return juceDescriptor().extension_data(uri);
}

LV2UI_Handle instantiateUi(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* features)
{
    // The host hands the UI our handle; JUCE's editor needs JUCE's.
    std::vector<LV2_Feature> translated;
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        translated.push_back(**feature);
        if (std::strcmp((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0 && (*feature)->data != nullptr)
            translated.back().data = instanceOf((*feature)->data).juceHandle;
    }
    std::vector<const LV2_Feature*> pointers;
    for (const auto& feature : translated)
        pointers.push_back(&feature);
    pointers.push_back(nullptr);

    const auto* juceUi = juceLv2UiDescriptor(0);
    return juceUi->instantiate(juceUi, pluginUri, bundlePath, write, controller, widget, pointers.data());
}

LV2_Descriptor describe(const char* uri)
{
    return LV2_Descriptor{uri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};
}

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    static const LV2_Descriptor plugin = describe(juceDescriptor().URI);
    static const LV2_Descriptor midiVariant = describe(BRIMVALE_LV2_MIDI_URI);
    switch (index)
    {
    case 0:
        return &plugin;
    case 1:
        return &midiVariant;
    default:
        return nullptr;
    }
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    const auto* juceUi = juceLv2UiDescriptor(index);
    if (index != 0 || juceUi == nullptr)
        return nullptr;
    static const LV2UI_Descriptor ui{juceUi->URI, instantiateUi, juceUi->cleanup, juceUi->port_event,
                                     juceUi->extension_data};
    return &ui;
}
