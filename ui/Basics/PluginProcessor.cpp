#include "PluginProcessor.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterList.h"
#include "Preset/PresetManager.h"
#include "Preset/XmlLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace
{

// Engine texts are UTF-8 (the degree sign, for one).
juce::String toJuceString(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// The host's play head position, field by field, in the transport library's terms. A host that keeps
// its time in seconds has it turned into samples by its wrapper, which truncates (CLAP's): a count that
// lies a hair below a whole sample would read one short, so it is rounded from the seconds here.
std::optional<HostPosition> toHostPosition(const juce::Optional<juce::AudioPlayHead::PositionInfo>& report,
                                           double sampleRate)
{
    if (!report.hasValue())
        return std::nullopt;
    const auto toStd = [](const auto& value)
    { return value.hasValue() ? std::optional(*value) : std::nullopt; };
    HostPosition position;
    position.setBpm(toStd(report->getBpm()));
    if (const auto signature = report->getTimeSignature())
        position.setTimeSignature(HostPosition::TimeSignature{signature->numerator, signature->denominator});
    if (const auto loop = report->getLoopPoints())
        position.setLoopPoints(HostPosition::LoopPoints{loop->ppqStart, loop->ppqEnd});
    position.setTimeInSamples(toStd(report->getTimeInSamples()));
    const auto seconds = report->getTimeInSeconds();
    if (const auto samples = report->getTimeInSamples();
        seconds && samples && std::isfinite(*seconds * sampleRate) &&
        std::abs(*seconds * sampleRate - static_cast<double>(*samples)) < 1.0)
        position.setTimeInSamples(std::llround(*seconds * sampleRate));
    position.setPpqPosition(toStd(report->getPpqPosition()));
    position.setBarCount(toStd(report->getBarCount()));
    position.setIsPlaying(report->getIsPlaying());
    position.setIsLooping(report->getIsLooping());
    return position;
}

// Host values are quantised to steps of 0.001 around a parameter's own normalisation functions.
float quantiseNormalised(float normalised)
{
    return std::round(normalised * 1000.0f) / 1000.0f;
}

juce::NormalisableRange<float> makeRange(const Parameter& parameter)
{
    if (parameter.fromNormalised != nullptr && parameter.toNormalised != nullptr)
    {
        auto fromNormalised = parameter.fromNormalised;
        auto toNormalised = parameter.toNormalised;
        return juce::NormalisableRange<float>(
            parameter.min, parameter.max,
            [fromNormalised](float start, float end, float normalised)
            {
                float value = quantiseNormalised(normalised);
                fromNormalised(start, end, &value, 1);
                return value;
            },
            [toNormalised](float start, float end, float value)
            {
                float normalised = value;
                toNormalised(start, end, &normalised, 1);
                return quantiseNormalised(normalised);
            });
    }
    return juce::NormalisableRange<float>(parameter.min, parameter.max);
}

// A value attribute as a finite number, or nothing: the text must be a number as a whole (what
// JUCE writes: "%g"-style decimals), so "12abc", "", "nan", "inf" and "1e999" are refused. JUCE's
// reader, unlike strtod, ignores the host's locale (a decimal comma would misread every value).
std::optional<float> parseFiniteValue(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789+-.eE"))
        return std::nullopt;
    auto position = trimmed.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue(position);
    if (!position.isEmpty() || position == trimmed.getCharPointer() || !std::isfinite(value) ||
        std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace

PluginProcessor::MidiEventBlock::MidiEventBlock(uint64_t sliceStart, uint64_t sliceEnd,
                                                const juce::MidiMessage& first)
    : start(sliceStart), end(sliceEnd)
{
    messages.push_back(first);
}

PluginProcessor::PluginProcessor(std::unique_ptr<DSPKernel> ownedKernel, ProductInfo productInfo,
                                 std::unique_ptr<PresetManager> ownedPresetManager,
                                 const BusesProperties& buses)
    : juce::AudioProcessor(buses), kernel(std::move(ownedKernel)),
      parameters(*this, &undoManager, "Parameters", createParameterLayout()),
      presetManager(std::move(ownedPresetManager)), product(std::move(productInfo)),
      startStamp(10.0 * juce::Time::getMillisecondCounterHiRes()),
      transportFeed(TransportFeed::claimOffered(static_cast<juce::AudioProcessor*>(this)))
{
    // Room for the messages of a busy slice, so that the audio thread does not grow the vector;
    // a busier slice grows it once and the capacity stays.
    slice.messages.clear();
    slice.messages.reserve(1024);
    // No editor shows the meters yet: the kernel leaves them until one opens.
    kernel->modulationFeedbackEnabled = false;
    // renderBlock swaps this buffer with the one it was handed, which in the Standalone is the
    // transport's own stretch buffer: the two trade their storage at every stretch, so each must
    // have the room the stretch buffer keeps, or a busy stretch would grow it on the audio thread.
    midiOut.ensureSize(StandaloneTransport::midiRoomBytes);

    for (auto* parameter : kernel->getParameters()->dspParameters)
        indexByName.emplace_back(parameter->name, static_cast<unsigned long>(parameter->index));
    std::sort(indexByName.begin(), indexByName.end());

    for (auto* parameter : kernel->getParameters()->dspParameters)
    {
        parameters.addParameterListener(toJuceString(parameter->name), this);
        kernel->setParameter(static_cast<unsigned long>(parameter->index), parameter->defaultValue);
    }

    // The defaults just pushed are the state every preset is loaded on top of. The settings file is
    // not open yet, so favorites asked for while the catalogue is built find nothing.
    if (presetManager != nullptr)
        presetManager->init(this, kernel.get(), parameters.copyState().createCopy());

    if (wrapperType == wrapperType_Standalone)
        standaloneTransport = std::make_unique<StandaloneTransport>();

    setupAppProperties();
    // The one pending sort reads the settings file (the favorites): it runs here, on the message
    // thread, and never at the first audio block, where file I/O could stall the host's audio.
    if (presetManager != nullptr)
        presetManager->runPendingSort();
}

PluginProcessor::~PluginProcessor()
{
    // The settings file then holds the favorites as this instance leaves them.
    if (presetManager != nullptr)
        presetManager->saveFavoritePresets();

    // The kernel goes first (a subclass may already have deleted it); the tree, destroyed after
    // it, calls no listener on the way out.
    kernel.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto* parameter : kernel->getParameters()->dspParameters)
    {
        const auto name = toJuceString(parameter->name);
        const juce::ParameterID id{name, 1};

        switch (parameter->unit)
        {
        case ParameterUnit::Integer:
        {
            // Through stringFromValue, which keeps an index text inside its table: JUCE hands a host's
            // NaN on as whatever int it rounds to.
            auto text = [parameter](int value, int)
            { return toJuceString(parameter->stringFromValue(static_cast<float>(value))); };
            layout.add(std::make_unique<juce::AudioParameterInt>(
                id, name, static_cast<int>(parameter->min), static_cast<int>(parameter->max),
                static_cast<int>(parameter->defaultValue),
                juce::AudioParameterIntAttributes().withStringFromValueFunction(text)));
            break;
        }
        case ParameterUnit::OnOff:
            layout.add(std::make_unique<juce::AudioParameterBool>(id, name, parameter->defaultValue != 0.0f));
            break;
        default:
        {
            auto text = [parameter](float value, int)
            { return toJuceString(parameter->stringFromValue(value)); };
            layout.add(std::make_unique<juce::AudioParameterFloat>(
                id, name, makeRange(*parameter), parameter->defaultValue,
                juce::AudioParameterFloatAttributes().withStringFromValueFunction(text)));
            break;
        }
        }
    }
    return layout;
}

const juce::String PluginProcessor::getName() const
{
    return product.name;
}

void PluginProcessor::prepareToPlay(double sampleRate, int)
{
    const int channels = getBusCount(false) > 0 ? getChannelCountOfBus(false, 0) : 0;
    // A kernel that refuses to prepare (a construction fault) is never run: its blocks are silent.
    kernelRefused = !kernel->init(channels, sampleRate);
    if (kernelRefused)
        return;
    kernel->setup();
    transport.prepare(sampleRate);
    if (standaloneTransport != nullptr)
        standaloneTransport->prepare(sampleRate);
    applyPendingClear();
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layout.getMainInputChannelSet() == output;
}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    if (kernelRefused)
    {
        buffer.clear();
        midi.clear();
        return;
    }

    applyPendingClear();

    if (standaloneTransport != nullptr)
    {
        standaloneTransport->processBlock(
            buffer, midi,
            [this](juce::AudioBuffer<float>& part, juce::MidiBuffer& partMidi, const HostPosition& report)
            { renderBlock(part, partMidi, report); });
        return;
    }
    auto* host = getPlayHead();
    renderBlock(buffer, midi,
                host != nullptr ? toHostPosition(host->getPosition(), getSampleRate()) : std::nullopt);
}

void PluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A host that reports its transport only when it changes (LV2's) says nothing more while the
    // bypass lasts: the tracker must count the bypassed samples and take the reports given in them,
    // or the timeline would stand still and every kick after the bypass come late by its length. The
    // kernel is given the timeline but renders nothing and hears no MIDI.
    if (!kernelRefused)
    {
        if (standaloneTransport != nullptr)
            standaloneTransport->processBlock(
                buffer, midi,
                [this](juce::AudioBuffer<float>& part, juce::MidiBuffer&, const HostPosition& report)
                {
                    checkTransport(report, static_cast<uint64_t>(std::max(part.getNumSamples(), 0)));
                    transport.notPlayed();
                });
        else
        {
            auto* host = getPlayHead();
            checkTransport(host != nullptr ? toHostPosition(host->getPosition(), getSampleRate())
                                           : std::nullopt,
                           static_cast<uint64_t>(std::max(buffer.getNumSamples(), 0)));
            transport.notPlayed();
        }
    }
    juce::AudioProcessor::processBlockBypassed(buffer, midi);
}

void PluginProcessor::renderBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                  const std::optional<HostPosition>& report)
{
    const auto numSamples = static_cast<uint64_t>(std::max(buffer.getNumSamples(), 0));
    checkTransport(report, numSamples);
    const auto lastSample = static_cast<int>(numSamples > 0 ? numSamples - 1 : 0);

    // Each slice is processed as soon as the next note event closes it: the same order of MIDI and
    // audio as building the whole list first, without a list that could run out of room.
    slice.start = 0;
    slice.end = numSamples;
    slice.messages.clear();

    for (const auto event : midi)
    {
        // Some hosts send events before the block or at/after its end: clamp them into the block,
        // and never before the current slice, so no slice ends before it starts or past the buffer.
        auto position = static_cast<uint64_t>(juce::jlimit(0, lastSample, event.samplePosition));
        position = std::max(position, slice.start);

        auto message = event.getMessage();
        message.setTimeStamp(static_cast<double>(position));

        const bool isNote = message.isNoteOn(false) || message.isNoteOff(true);
        if (!isNote || position == slice.start)
        {
            slice.messages.push_back(message);
            continue;
        }

        slice.end = position;
        processSlice(buffer, slice);

        slice.start = position;
        slice.end = numSamples;
        slice.messages.clear();
        slice.messages.push_back(message);
    }
    processSlice(buffer, slice);

    // The host's events are consumed; whatever the product emits goes back instead.
    midiOut.clear();
    checkOutMidiEvents(midiOut);
    midi.swapWith(midiOut);
}

void PluginProcessor::processSlice(juce::AudioBuffer<float>& buffer, const MidiEventBlock& block)
{
    handleMidiMessages(block.messages);

    // The transport's segments cut the slice where the timeline changes (a report inside the block, a
    // loop's wrap); the kernel takes each segment's timeline from its first sample.
    const auto segments = transport.segments();
    for (uint64_t offset = block.start; offset < block.end;)
    {
        auto length = std::min(block.end - offset, maximumSliceLength);
        for (size_t i = 1; i < segments.size(); ++i)
        {
            if (segments[i].offset == offset)
                setKernelTimeline(segments[i].timeline);
            else if (segments[i].offset > offset)
            {
                length = std::min(length, segments[i].offset - offset);
                break;
            }
        }
        process(buffer, static_cast<unsigned long>(length), static_cast<unsigned long>(offset));
        offset += length;
    }
}

void PluginProcessor::checkTransport(const std::optional<HostPosition>& report, uint64_t numSamples)
{
    // Tempo and position are passed on as the host reports them, or as the tracker carries them on:
    // the clock itself stays silent on a tempo or position it cannot use. A format whose wrapper
    // gives the block's timed reports (LV2) has them read whole instead of the play head's one.
    if (transportFeed != nullptr)
        transport.beginBlock(transportFeed->reports(), numSamples);
    else
        transport.beginBlock(report, numSamples);
    setKernelTimeline(transport.atBlockStart());
}

void PluginProcessor::setKernelTimeline(const TransportTracker::Timeline& timeline)
{
    kernel->musicalContext = timeline.context;
    kernel->transportState = timeline.transport;
}

void PluginProcessor::handleMidiMessages(const std::vector<juce::MidiMessage>& messages)
{
    for (const auto& message : messages)
    {
        const double stamp =
            10.0 * juce::Time::getMillisecondCounterHiRes() - startStamp + message.getTimeStamp();
        // The kernel reads the bytes only; its interface predates const.
        kernel->handleMIDIEvent(const_cast<unsigned char*>(message.getRawData()),
                                static_cast<long long>(stamp));
    }
}

void PluginProcessor::midiPanic()
{
    kernel->midiPanic();
}

void PluginProcessor::checkOutMidiEvents(juce::MidiBuffer&) {}

void PluginProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    // Compared as bytes without building a std::string: this runs on the audio thread under
    // host automation, and longer names would allocate.
    const std::string_view id(parameterID.toRawUTF8(), parameterID.getNumBytesAsUTF8());
    const auto found =
        std::lower_bound(indexByName.begin(), indexByName.end(), id,
                         [](const auto& entry, std::string_view name) { return entry.first < name; });
    if (found != indexByName.end() && found->first == id)
        kernel->setParameter(found->second, newValue);
    // Any change, also to an identifier the kernel does not know, makes the preset modified. Only
    // sets flags, so it is safe on the audio thread.
    if (presetManager != nullptr)
        presetManager->parameterHasChanged();
}

void PluginProcessor::randomize()
{
    // Changes that are still pending belong to the transaction before this one.
    flushTreeState();
    undoManager.beginNewTransaction();

    for (const auto& [parameter, value] : kernel->randomize())
    {
        if (auto* hostParameter = parameters.getParameter(toJuceString(parameter->name)))
            hostParameter->setValueNotifyingHost(hostParameter->convertTo0to1(value));
    }

    // The tree records values in the undo manager only when they are written into it; do that now
    // rather than on its next timer tick, so that this transaction holds every random value.
    flushTreeState();
}

bool PluginProcessor::undo()
{
    flushTreeState();
    return undoManager.canUndo() ? undoManager.undo() : false;
}

bool PluginProcessor::redo()
{
    flushTreeState();
    return undoManager.canRedo() ? undoManager.redo() : false;
}

void PluginProcessor::flushTreeState()
{
    parameters.copyState();
}

void PluginProcessor::replaceTreeState(juce::ValueTree state)
{
    requestClear();
    parameters.replaceState(state);
}

void PluginProcessor::setupAppProperties()
{
    appProperties = std::make_unique<juce::PropertiesFile>(UserPresetStore::getSettingsFileOptions(product));
    appProperties->setValue("appName", getName());
    appProperties->saveIfNeeded();
}

void PluginProcessor::saveFavoritePresets(juce::String favorites)
{
    // A file that cannot be written keeps the favorites in memory only; nothing to report.
    if (appProperties == nullptr)
        return;
    appProperties->setValue("favorites", favorites);
    appProperties->saveIfNeeded();
}

void PluginProcessor::retrieveFavoritePresets()
{
    if (appProperties == nullptr || presetManager == nullptr)
        return;
    // Another instance may have changed the favorites since this one last looked.
    appProperties->reload();
    presetManager->retrieveFavoritePresets(appProperties->getValue("favorites"));
}

ParameterList* PluginProcessor::getParameters()
{
    return kernel->getParameters();
}

juce::ValueTree PluginProcessor::getCurrentTreeState()
{
    return parameters.copyState();
}

void PluginProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();
    if (presetManager != nullptr)
        presetManager->addStateProperties(state);
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destination);
}

std::unique_ptr<juce::XmlElement> PluginProcessor::readStateBlob(const void* data, int sizeInBytes)
{
    // The layout copyXmlToBinary writes: magic, text length, the UTF-8 text, a zero byte. A blob
    // whose length does not fit the data is truncated or not ours, and is refused as a whole.
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != magic)
        return nullptr;
    const auto length = juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (length == 0 || length > static_cast<juce::uint32>(sizeInBytes - 8))
        return nullptr;

    const auto* text = static_cast<const char*>(data) + 8;
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(length)) ||
        XmlLimits::nestsTooDeeply(text, length))
        return nullptr;
    auto xml = juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(length)));
    if (xml == nullptr || !xml->hasTagName(parameters.state.getType()))
        return nullptr;
    return xml;
}

juce::ValueTree PluginProcessor::parameterStateFrom(const juce::XmlElement& xml)
{
    // Only known parameters go into the new state, in the blob's order, each with its value clamped
    // into its range. A parameter whose value is unusable, or that the blob leaves out, keeps its
    // current value: the tree would otherwise reset it to its default. The first entry of an
    // identifier decides; whatever else the blob carries stays out of the parameter store.
    juce::ValueTree state(parameters.state.getType());
    auto addEntry = [&state](const juce::String& id, float value)
    {
        juce::ValueTree entry("PARAM");
        entry.setProperty("id", id, nullptr);
        entry.setProperty("value", value, nullptr);
        state.appendChild(entry, nullptr);
    };

    juce::StringArray seen;
    for (const auto* child : xml.getChildWithTagNameIterator("PARAM"))
    {
        const auto id = child->getStringAttribute("id");
        auto* parameter = parameters.getParameter(id);
        if (parameter == nullptr || !seen.addIfNotAlreadyThere(id))
            continue;
        const auto& range = parameter->getNormalisableRange();
        const auto value = parseFiniteValue(child->getStringAttribute("value"));
        addEntry(id, value.has_value() ? juce::jlimit(range.start, range.end, *value)
                                       : parameters.getRawParameterValue(id)->load());
    }
    for (auto* parameter : juce::AudioProcessor::getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        if (withId != nullptr && !seen.contains(withId->paramID))
            addEntry(withId->paramID, parameters.getRawParameterValue(withId->paramID)->load());
    }
    return state;
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = readStateBlob(data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Replacing the state fires parameter changes, which mark the preset modified; the blob's own
    // name and flag are put back afterwards. No preset file is read.
    requestClear();
    parameters.replaceState(parameterStateFrom(*xml));
    // A restored session sounds as it was saved from its first sample: a host may run the plug-in
    // only when play is pressed, and the first kick would otherwise glide from the old values.
    kernel->snapParameters();
    if (presetManager != nullptr)
        presetManager->restoreStateProperties(*xml);
}

void PluginProcessor::requestClear()
{
    clearPending.store(true);
}

void PluginProcessor::applyPendingClear()
{
    if (clearPending.exchange(false))
        kernel->clear();
}
