#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "UI/Controls/Button/LeftClickButton.h"
#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/SampleView/SampleView.h"
#include "UI/Controls/SampleView/SampleViewDelegate.h"
#include "UI/Controls/UIContainer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>
#include <vector>

class Parameter;
class ParameterUI;

// A sampler's sample (UI type 29): the sample view and a "Load sample" button.
//
// Parameters, in order (as many as given): start, end, loop start (each 0..1 of its range is
// that share of the sample) and crossfade (0..1 of its range is that share of the loop). Dragging
// a marker writes its parameter: one undo step and one host gesture per drag. The display-only
// entry's value slot, when the engine values handed to it have one, publishes the read heads'
// positions (one float each, negative = idle).
//
// The button opens JUCE's asynchronous file chooser, so the message thread never waits for the
// user. A chosen file that is not a readable audio file, or whose header claims more than the
// limits below allow, changes nothing but the note the view shows about it.
class SampleViewContainer : public UIContainer
{
public:
    SampleViewContainer(ParameterUI* readHeads, std::vector<Parameter*> parameters, std::string name);
    ~SampleViewContainer() override;

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Follows the parameters and the read heads.
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

    // Not owned; may be null.
    void setDelegate(SampleViewDelegate* newDelegate) { sampleDelegate = newDelegate; }
    // Opens the file chooser and returns at once; the choice arrives later on the message thread.
    void loadButtonClicked();
    // Reads an audio file into the view and tells the delegate. False, and nothing changed but the
    // refusal note (getLoadError, also shown in the view), when the file cannot be read as audio
    // or lies outside the limits below.
    bool loadFile(const juce::File& file);
    // Why the last file was refused; empty after a successful load.
    const juce::String& getLoadError() const { return loadError; }

    // Marker and crossfade positions (shares of the sample / loop) into the view.
    void onStartValueChanged(float proportion);
    void onEndValueChanged(float proportion);
    void onLoopStartValueChanged(float proportion);
    void updateCrossfade(float share);
    // Shows new audio.
    void updateSampleBuf(const juce::AudioBuffer<float>& buffer);

    SampleView& getSampleView() { return view; }
    juce::TextButton& getLoadButton() { return loadButton; }
    const juce::File& getLoadedFile() const { return loadedFile; }
    juce::FileChooser* getFileChooser() const { return chooser.get(); }

    // Longest sample read, in seconds; the rest of a longer file is left out.
    static constexpr double maximumSeconds = 60.0;
    // Files refused outright: more channels, a rate outside these, or longer than this.
    static constexpr unsigned int maximumChannels = 8;
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;
    static constexpr double longestFileSeconds = 600.0;

private:
    // Why a reader's header is beyond what we load, or empty when it is not.
    static juce::String refusalFor(const juce::AudioFormatReader& reader);

    SampleView view;
    ButtonLookAndFeel buttonLook;
    LeftClickButton<juce::TextButton> loadButton{"Load sample"};
    std::vector<Parameter*> sampleParameters;
    SampleViewDelegate* sampleDelegate = nullptr;
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::File loadedFile;
    juce::String loadError;
    const EngineValues* slots = nullptr;
    ParameterWatch watch;
};
