/*
 * Ties a sample view to up to four parameters and to the engine's read-head values, and loads
 * audio files into it. Parameter changes reach the view through update, which reads the watch and
 * sets markers and crossfade; marker drags go the other way, writing the parameter and then
 * showing the value read back. attach sets up the watch and the read-head source, then runs update
 * once. Loading runs button, asynchronous chooser, loadFile, which checks the header with
 * refusalFor before allocating, then shows the audio and tells the delegate.
 */
#include "SampleViewContainer.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/ContentArea.h"

#include <cmath>

SampleViewContainer::SampleViewContainer(ParameterUI* readHeads, std::vector<Parameter*> parameters,
                                         std::string name)
    : UIContainer(readHeads, std::move(name)), sampleParameters(std::move(parameters))
{
    // Registers JUCE's basic formats, which both createReaderFor and the chooser's wildcard draw
    // on.
    formats.registerBasicFormats();
    view.setMainColor(mainColor);
    addAndMakeVisible(view);
    buttonLook.mainColor = mainColor;
    loadButton.setLookAndFeel(&buttonLook);
    loadButton.onClick = [this] { loadButtonClicked(); };
    addAndMakeVisible(loadButton);

    auto& control = view.getControlView();
    control.onDragStart = [this](SampleControlView::Marker marker)
    {
        // Marker values 0..2 double as watch indices, matching the parameter order start, end,
        // loop start.
        if (auto* b = watch.binding(static_cast<size_t>(marker)); b != nullptr && b->isBound())
        {
            // Only a bound parameter gets an undo transaction and a gesture; the transaction is
            // opened before the gesture begins.
            b->beginUndoTransaction();
            b->beginGesture();
        }
    };
    control.onMarkerMoved = [this](SampleControlView::Marker marker, float proportion)
    {
        const auto i = static_cast<size_t>(marker);
        if (auto* b = watch.binding(i); b != nullptr && b->isBound())
        {
            watch.writeNormalised(i, proportion);
            // The marker is set from the value read back, not from the dragged proportion, so the
            // view shows what the watch holds after the write.
            view.getControlView().setMarker(marker, watch.normalised(i));
        }
    };
    control.onDragEnd = [this](SampleControlView::Marker marker)
    {
        if (auto* b = watch.binding(static_cast<size_t>(marker)))
            b->endGesture();
    };
}

SampleViewContainer::~SampleViewContainer()
{
    // JUCE expects a component to drop a look and feel before that object is destroyed; clearing
    // it here keeps the button from referring to buttonLook during teardown.
    loadButton.setLookAndFeel(nullptr);
}

void SampleViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    std::vector<ParameterBase*> watched;
    // Always four entries, null where fewer parameters were given, so indices 0..3 stay start,
    // end, loop start and crossfade.
    for (size_t i = 0; i < 4; ++i)
        watched.push_back(i < sampleParameters.size() ? sampleParameters[i] : nullptr);
    watch.watch(state, watched);
    // slots keeps its previous value when no published values are found, and read heads are only
    // refreshed while it is set.
    if (auto* engine = publishedValues(parameter))
        slots = engine;
    needsUpdate = true;
    update();
}

void SampleViewContainer::update()
{
    // Markers change only when the watch reports a change, each only if its parameter is bound;
    // read heads are rebuilt on every call.
    if (watch.takeChange())
    {
        auto bound = [this](size_t i) { return watch.binding(i) != nullptr && watch.binding(i)->isBound(); };
        if (bound(0))
            onStartValueChanged(watch.normalised(0));
        if (bound(1))
            onEndValueChanged(watch.normalised(1));
        if (bound(2))
            onLoopStartValueChanged(watch.normalised(2));
        if (bound(3))
            updateCrossfade(watch.normalised(3));
    }
    if (slots != nullptr)
    {
        // One read head per value slot of this entry; setReadHeads skips the repaint when the list
        // matches.
        const auto index = static_cast<unsigned long>(parameter->index);
        std::vector<float> heads;
        for (unsigned long k = 0; k < slots->getValueSlotSize(index); ++k)
            heads.push_back(slots->getValueSlot(index, k));
        view.getReadHeadsView().setReadHeads(std::move(heads));
    }
}

void SampleViewContainer::loadButtonClicked()
{
    chooser = std::make_unique<juce::FileChooser>("Open audio file...", juce::File(),
                                                  formats.getWildcardForAllFormats());
    // A SafePointer turns null when the component is deleted, which the check inside the callback
    // depends on.
    juce::Component::SafePointer<SampleViewContainer> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [self](const juce::FileChooser& fc)
                         {
                             // The container may be gone by the time the user has chosen.
                             if (self == nullptr)
                                 return;
                             const auto file = fc.getResult();
                             // A cancelled chooser yields a default File, which is ignored.
                             if (file != juce::File())
                                 self->loadFile(file);
                         });
}

juce::String SampleViewContainer::refusalFor(const juce::AudioFormatReader& reader)
{
    // A file's header is read as it stands; a corrupt one would have us allocate whatever it
    // claims, on the message thread.
    if (reader.numChannels == 0 || reader.numChannels > maximumChannels)
        return "has " + juce::String(reader.numChannels) + " channels (1 to " +
               juce::String(maximumChannels) + " can be loaded)";
    // Written as a negated range test so a NaN rate, which fails every comparison, is refused as
    // well.
    if (!(reader.sampleRate >= lowestSampleRate && reader.sampleRate <= highestSampleRate))
    {
        // In whole hertz where the rate has them (a header's rate may be anything, NaN too).
        const auto hertz = [](double rate)
        {
            // Finite rates below 1e15 fit a long long and print rounded: 44099.6 prints as 44100.
            return std::isfinite(rate) && std::abs(rate) < 1.0e15 ? juce::String(std::llround(rate))
                                                                  : juce::String(rate);
        };
        return "has a sample rate of " + hertz(reader.sampleRate) + " Hz (" + hertz(lowestSampleRate) +
               " to " + hertz(highestSampleRate) + " Hz can be loaded)";
    }
    if (reader.lengthInSamples <= 0)
        return "holds no audio";
    // Compared in double; at 48000 Hz the limit is 28 800 000 samples. Longer files are refused,
    // while those between maximumSeconds and this are cut.
    if (static_cast<double>(reader.lengthInSamples) > reader.sampleRate * longestFileSeconds)
        return "is longer than " + juce::String(longestFileSeconds / 60.0) + " minutes";
    return {};
}

bool SampleViewContainer::loadFile(const juce::File& file)
{
    const auto refuse = [this, &file](const juce::String& why)
    {
        loadError = "Not loaded: " + file.getFileName() + " " + why;
        view.getWindow().message = loadError;
        view.getWindow().repaint();
        return false;
    };
    // The unique_ptr frees the reader on every early return.
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return refuse("is not a readable audio file");
    if (const auto why = refusalFor(*reader); why.isNotEmpty())
        return refuse(why);
    // Within the limits above this fits an int: at most maximumSeconds at the highest rate.
    const auto length = static_cast<int>(std::min<juce::int64>(
        reader->lengthInSamples, static_cast<juce::int64>(reader->sampleRate * maximumSeconds)));
    // A ten-minute file at 48000 Hz reads 2 880 000 frames per channel; at 768000 Hz the cap is 46
    // 080 000 frames per channel, for at most 8 channels.
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), length);
    if (!reader->read(&buffer, 0, length, 0, true, true))
        return refuse("could not be read");
    // State changes only after a full read, so a refused file leaves the previous sample, file
    // name and view as they were.
    loadedFile = file;
    loadError.clear();
    view.getWindow().message.clear();
    updateSampleBuf(buffer);
    if (sampleDelegate != nullptr)
        sampleDelegate->onSampleLoaded(file, buffer, reader->sampleRate);
    return true;
}

void SampleViewContainer::onStartValueChanged(float proportion)
{
    view.getControlView().setMarker(SampleControlView::Start, proportion);
}

void SampleViewContainer::onEndValueChanged(float proportion)
{
    view.getControlView().setMarker(SampleControlView::End, proportion);
}

void SampleViewContainer::onLoopStartValueChanged(float proportion)
{
    view.getControlView().setMarker(SampleControlView::LoopStart, proportion);
}

void SampleViewContainer::updateCrossfade(float share)
{
    view.getControlView().setCrossfade(share);
}

void SampleViewContainer::updateSampleBuf(const juce::AudioBuffer<float>& buffer)
{
    view.getWaveform().setBuffer(buffer);
    // A buffer with no samples brings back the window's empty hint.
    view.getWindow().isEmpty = buffer.getNumSamples() == 0;
    view.getWindow().repaint();
}

void SampleViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view.setMainColor(colour);
    // The button's look and feel keeps its own colour field, so it is updated alongside the
    // children.
    buttonLook.mainColor = colour;
    loadButton.repaint();
}

void SampleViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view.setIsGrey(grey);
    buttonLook.isGrey = grey;
    loadButton.repaint();
}

void SampleViewContainer::resized()
{
    UIContainer::resized();
    auto area = contentArea(*this);
    // The button row is a seventh of the content height kept to 16..26 pixels (140 high gives 20);
    // the button is centred and at most 110 wide.
    auto row = area.removeFromBottom(juce::jlimit(16, 26, area.getHeight() / 7));
    area.removeFromBottom(4);
    view.setBounds(area);
    loadButton.setBounds(row.withSizeKeepingCentre(juce::jmin(row.getWidth(), 110), row.getHeight()));
}
