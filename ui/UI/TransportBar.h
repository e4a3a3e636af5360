#pragma once

#include "Basics/DisplayPacer.h"
#include "TapTempo.h"
#include "UI/TransportControl.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The transport of a processor that plays on its own (the Standalone): Play/Stop, the tempo (type
// it, drag it or turn the mouse wheel over it), Tap, the beats per bar, the sync source (Internal or
// MIDI clock) and where the song stands (bar and beat).
//
// Its settings (tempo, beats per bar, source) live in a settings file of their own, never in the
// plug-in's state or its presets: they belong to the player's set-up, not to a sound. Message
// thread only; it reads the transport's display values with the display's refreshes.
class TransportBar : public juce::Component
{
public:
    TransportBar(TransportControl& transportToControl, const juce::PropertiesFile::Options& settingsOptions);
    ~TransportBar() override;

    // The bar's height at scale 1.
    static constexpr int preferredHeight = 36;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // A tap at `seconds` on a steady clock (the Tap button uses the high-resolution counter).
    void tap(double seconds);

    // Shows the transport's state now. The bar does this 30 times a second while the transport
    // plays, and 10 times a second while it stands: often enough to show a start (the Play button's
    // or the MIDI clock's) at once, without work on every display refresh of an idle window.
    void refresh();
    static constexpr int kPlayingRefreshHz = 30;
    static constexpr int kStillRefreshHz = 10;
    // How many times a second the bar looks now.
    int getRefreshRate() const { return pacer.getRate(); }

    // The text of the bar/beat display, e.g. "5 . 1" (bar 5, beat 1).
    juce::String positionText() const { return position.getText(); }

private:
    void applySource();
    void save();

    TransportControl& transport;
    std::unique_ptr<juce::PropertiesFile> settings;
    TapTempo tapper;
    // The tempo slider is being dragged: its steps are saved when the drag ends.
    bool tempoDragging = false;

    juce::TextButton playButton{"Play"};
    juce::Slider tempo{juce::Slider::LinearBarVertical, juce::Slider::TextBoxLeft};
    juce::TextButton tapButton{"Tap"};
    juce::ComboBox beatsPerBar;
    juce::ComboBox source;
    juce::Label position;
    DisplayPacer pacer{*this, [this] { refresh(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransportBar)
};
