#pragma once

#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <array>
#include <atomic>
#include <vector>

class Parameter;

// Two frequencies as a low and a high split point on one horizontal bar. The bar is a note scale
// over the low parameter's range, so an octave is as wide at 50 Hz as at 5 kHz; the three zones
// (below, between, above the split points) are filled with the first, second and third colour.
//
// A left press between the split points, more than 0.05 of the width from both, grabs the band:
// dragging moves both points together (the band keeps its width and stays on the bar). Any other
// press grabs the nearer point and moves it to the pointer; a point does not pass the other one.
// On a tie it grabs the point that can move towards the pointer (the high one between two
// points); when both points sit under the pointer, the first drag's direction picks one. Each
// press opens one undo step and the host gestures of what it moves.
//
// Threads: parameterChanged may come from any thread and only stores; update() shows.
class DoubleSliderView : public UIView
{
public:
    DoubleSliderView(Parameter* low, Parameter* high, std::vector<juce::Colour> colours);
    ~DoubleSliderView() override;

    void bind(juce::AudioProcessorValueTreeState& tree,
              juce::AudioProcessorValueTreeState::Listener& listener);
    void parameterChanged(const juce::String& parameterID, float newValue);
    void update();

    enum class Event
    {
        press,
        drag,
        release
    };
    // A mouse event at x (view coordinates).
    void processEvent(Event event, float x);
    // Moves what the press grabbed so that the pointer is at proportion p of the width.
    void updateLocation(float p);
    // Writes the split points' frequencies.
    void updateValue();

    void paint(juce::Graphics& g) override;

    // Split points as proportions of the width.
    float getLowProportion() const { return lowProportion; }
    float getHighProportion() const { return highProportion; }
    float proportionOf(float frequency) const;
    float frequencyAt(float proportion) const;
    void setZoneDimmed(int zone, bool dimmed);

    enum class Grab
    {
        none,
        low,
        high,
        band,
        // Pressed on two coinciding points: low or high, once a drag shows the way.
        either
    };
    Grab getGrab() const { return grab; }

private:
    juce::Colour zoneColour(int zone) const;
    // The split point a press or drag at p takes (see above); `either` when that is still open.
    Grab pointFor(float p) const;
    // Opens the host gestures of what the press grabbed.
    void beginGestures();

    Parameter* lowParameter;
    Parameter* highParameter;
    std::array<juce::Colour, 3> zoneColours;
    std::array<bool, 3> zoneDimmed{false, false, false};
    float lowProportion = 0.0f;
    float highProportion = 1.0f;
    Grab grab = Grab::none;
    float pressProportion = 0.0f;
    float pressLow = 0.0f;
    float pressHigh = 0.0f;
    std::atomic<float> incomingLow{0.0f};
    std::atomic<float> incomingHigh{0.0f};
    std::atomic<bool> pending{false};
    ParameterBinding lowBinding;
    ParameterBinding highBinding;
};
