/*
 * Builds the standalone transport strip and binds it to a TransportControl and a settings file.
 * The constructor restores tempo, beats per bar and source from the file into the internal
 * transport. It then wires each widget's callback to change the transport and save, applies the
 * source and draws the first position. refresh reads the transport back into the display and sets
 * the pacer's rate by whether it is playing. save writes all three settings together.
 */
#include "TransportBar.h"

#include "LookAndFeel/Korven.h"

#include <cmath>

namespace
{
// Keys in the settings file. The source is stored as 1 for MIDI clock and 0 for internal, unlike
// the combo box's ids 2 and 1.
const juce::Identifier tempoKey{"transportTempo"};
const juce::Identifier beatsKey{"transportBeatsPerBar"};
const juce::Identifier sourceKey{"transportSource"};
} // namespace

TransportBar::TransportBar(TransportControl& transportToControl,
                           const juce::PropertiesFile::Options& settingsOptions)
    : transport(transportToControl), settings(std::make_unique<juce::PropertiesFile>(settingsOptions))
{
    auto& internal = transport.getInternal();
    // Each stored value defaults to the internal transport's current one, so a missing key leaves
    // it unchanged.
    internal.setTempo(settings->getDoubleValue(tempoKey, internal.getTempo()));
    internal.setBeatsPerBar(settings->getIntValue(beatsKey, internal.getBeatsPerBar()));
    const bool followClock = settings->getIntValue(sourceKey, 0) == 1;
    // applySource at the end of the constructor sets the source again and also makes the widgets'
    // enabled state match it.
    transport.setSource(followClock ? TransportControl::Source::midiClock
                                    : TransportControl::Source::internal);

    playButton.setClickingTogglesState(true);
    playButton.setColour(juce::TextButton::buttonOnColourId, Korven::orange);
    // The toggle state has already flipped when onClick runs, so it names the new state.
    playButton.onClick = [this]
    {
        if (playButton.getToggleState())
            transport.getInternal().play();
        else
            transport.getInternal().stop();
    };

    tempo.setRange(InternalTransport::slowestBpm, InternalTransport::fastestBpm, 0.1);
    tempo.setNumDecimalPlacesToDisplay(1);
    tempo.setTextValueSuffix(" BPM");
    tempo.setValue(internal.getTempo(), juce::dontSendNotification);
    tempo.setMouseDragSensitivity(560);
    tempo.setColour(juce::Slider::trackColourId, Korven::blue.withAlpha(0.35f));
    // A drag moves the tempo at every step but writes the settings file once, when it ends: a file
    // write per mouse move would be dozens a second. A typed tempo, a tap or a wheel step (JUCE wraps
    // each in a drag of its own) is written at once.
    tempo.onDragStart = [this] { tempoDragging = true; };
    tempo.onValueChange = [this]
    {
        transport.getInternal().setTempo(tempo.getValue());
        if (!tempoDragging)
            save();
    };
    tempo.onDragEnd = [this]
    {
        tempoDragging = false;
        save();
    };

    // The hi-res counter is in milliseconds; the tapper is given seconds.
    tapButton.onClick = [this] { tap(juce::Time::getMillisecondCounterHiRes() / 1000.0); };

    // Each item's id is its beat count, so getSelectedId in onChange is the beats per bar itself.
    for (int beats = InternalTransport::fewestBeatsPerBar; beats <= InternalTransport::mostBeatsPerBar;
         ++beats)
        beatsPerBar.addItem(juce::String(beats) + "/4", beats);
    beatsPerBar.setSelectedId(internal.getBeatsPerBar(), juce::dontSendNotification);
    beatsPerBar.onChange = [this]
    {
        transport.getInternal().setBeatsPerBar(beatsPerBar.getSelectedId());
        save();
    };

    source.addItem("Internal", 1);
    source.addItem("MIDI clock", 2);
    source.setSelectedId(followClock ? 2 : 1, juce::dontSendNotification);
    source.onChange = [this]
    {
        applySource();
        save();
    };

    position.setJustificationType(juce::Justification::centred);
    position.setFont(Korven::getFontBold().withHeight(20.0f));
    position.setColour(juce::Label::textColourId, Korven::white);

    for (juce::Component* child : std::initializer_list<juce::Component*>{&playButton, &tempo, &tapButton,
                                                                          &beatsPerBar, &source, &position})
        addAndMakeVisible(child);
    applySource();
    refresh();
}

TransportBar::~TransportBar()
{
    // A drag that the window's closing cut short still leaves its tempo in the file.
    if (tempoDragging)
        save();
}

void TransportBar::applySource()
{
    const bool followClock = source.getSelectedId() == 2;
    transport.setSource(followClock ? TransportControl::Source::midiClock
                                    : TransportControl::Source::internal);
    // The clock's sender starts, stops and sets the tempo: the internal transport stands still.
    if (followClock)
    {
        transport.getInternal().stop();
        playButton.setToggleState(false, juce::dontSendNotification);
    }
    else
    {
        // Following the clock, the slider showed the clock's tempo; the internal transport kept its
        // own, which is the one Play runs at and the one the slider edits from here on.
        tempo.setValue(transport.getInternal().getTempo(), juce::dontSendNotification);
    }
    // Play, tempo and tap are disabled while following the clock; beats per bar and the source
    // stay editable.
    playButton.setEnabled(!followClock);
    tempo.setEnabled(!followClock);
    tapButton.setEnabled(!followClock);
}

void TransportBar::tap(double seconds)
{
    // The tapper may not yet return a tempo. When it does, the tempo is rounded to one decimal,
    // for example 120.04 becomes round(1200.4) / 10 = 120.0. It is sent synchronously, so
    // onValueChange sets the transport and saves at once.
    if (const auto bpm = tapper.tap(seconds))
        tempo.setValue(std::round(*bpm * 10.0) / 10.0, juce::sendNotificationSync);
}

void TransportBar::save()
{
    settings->setValue(tempoKey, transport.getInternal().getTempo());
    settings->setValue(beatsKey, transport.getInternal().getBeatsPerBar());
    settings->setValue(sourceKey, transport.getSource() == TransportControl::Source::midiClock ? 1 : 0);
    // saveIfNeeded writes the file only when a value has changed since the last save.
    settings->saveIfNeeded();
}

void TransportBar::refresh()
{
    const bool playing = transport.isPlaying();
    juce::String text = "-- . --";
    if (playing)
    {
        const int beats = transport.getInternal().getBeatsPerBar();
        // The tiny offset lets a position that is a rounding error below a whole beat count as
        // that beat.
        const auto beat = static_cast<long long>(std::floor(transport.getPosition() + 1.0e-9));
        // Floor division keeps bars right for negative beats. With 4 beats per bar, beat 5 gives
        // bar 2, beat 2 ("2 . 2"). Beat -1 gives (-1 - 4 + 1) / 4 = -1, so bar 0, beat 4.
        const long long bar = (beat >= 0 ? beat / beats : (beat - beats + 1) / beats) + 1;
        const long long inBar = beat - (bar - 1) * beats + 1;
        text = juce::String(bar) + " . " + juce::String(inBar);
    }
    position.setText(text, juce::dontSendNotification);

    // Differences under 0.05, half the slider's 0.1 step, leave the slider as it is, and the
    // slider follows the clock only while it plays. With the internal source, the toggle is
    // brought into line without firing onClick.
    if (transport.getSource() == TransportControl::Source::midiClock)
    {
        // The tempo shows the clock's.
        if (playing && std::abs(tempo.getValue() - transport.getTempo()) >= 0.05)
            tempo.setValue(transport.getTempo(), juce::dontSendNotification);
    }
    else if (playButton.getToggleState() != transport.getInternal().isPlaying())
        playButton.setToggleState(transport.getInternal().isPlaying(), juce::dontSendNotification);

    pacer.setRate(playing ? kPlayingRefreshHz : kStillRefreshHz);
}

void TransportBar::paint(juce::Graphics& g)
{
    g.fillAll(Korven::background.darker(0.4f));
    g.setColour(Korven::white.withAlpha(0.15f));
    g.drawHorizontalLine(getHeight() - 1, 0.0f, static_cast<float>(getWidth()));
}

void TransportBar::resized()
{
    // Fixed widths are taken from the left, each followed by a 6-pixel gap. The position label
    // gets what is left, which is nothing once the bar is narrower than 462 pixels.
    auto area = getLocalBounds().reduced(6, 4);
    const int gap = 6;
    const auto take = [&](juce::Component& child, int width)
    {
        child.setBounds(area.removeFromLeft(width));
        area.removeFromLeft(gap);
    };
    take(playButton, 64);
    take(tempo, 120);
    take(tapButton, 52);
    take(beatsPerBar, 64);
    take(source, 120);
    position.setBounds(area);
}
