/*
 * Holds two split points as proportions of the bar's width, on a note scale over the low
 * parameter's range. Mouse events arrive through processEvent, which decides on press what is
 * grabbed, moves it through updateLocation and writes frequencies through the bindings in
 * updateValue. Host changes reach parameterChanged as atomics plus a flag, and update() turns them
 * into proportions on a later refresh unless a point is held.
 */
#include "DoubleSliderView.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/NoteScale/NoteScale.h"

#include <cmath>

namespace
{
// How close to a split point a press must be to grab the point rather than the band between.
constexpr float bandGrabDistance = 0.05f;
} // namespace

DoubleSliderView::DoubleSliderView(Parameter* low, Parameter* high, std::vector<juce::Colour> colours)
    : lowParameter(low), highParameter(high), zoneColours{Korven::blue, Korven::green, Korven::orange}
{
    // Fewer than three colours keep the default colours for the rest, and extra colours are
    // ignored.
    for (size_t i = 0; i < zoneColours.size() && i < colours.size(); ++i)
        zoneColours[i] = colours[i];
    if (low != nullptr)
        lowProportion = proportionOf(low->defaultValue);
    if (high != nullptr)
        highProportion = proportionOf(high->defaultValue);
    // The incoming values are seeded so that a change to only one parameter does not make update()
    // read 0 for the other.
    incomingLow = frequencyAt(lowProportion);
    incomingHigh = frequencyAt(highProportion);
}

DoubleSliderView::~DoubleSliderView() = default;

float DoubleSliderView::proportionOf(float frequency) const
{
    if (lowParameter == nullptr)
        return 0.0f;
    // Both points use the low parameter's range. Without a low parameter, every frequency maps to
    // 0.
    return NoteScale::proportionOf(frequency, lowParameter->min, lowParameter->max);
}

float DoubleSliderView::frequencyAt(float proportion) const
{
    if (lowParameter == nullptr)
        return 0.0f;
    return NoteScale::frequencyAt(proportion, lowParameter->min, lowParameter->max);
}

void DoubleSliderView::setZoneDimmed(int zone, bool dimmed)
{
    if (zone >= 0 && zone < 3)
        zoneDimmed[static_cast<size_t>(zone)] = dimmed;
    repaint();
}

void DoubleSliderView::bind(juce::AudioProcessorValueTreeState& tree,
                            juce::AudioProcessorValueTreeState::Listener& listener)
{
    if (lowParameter != nullptr)
        lowBinding.bind(tree, lowParameter->name, listener, true);
    if (highParameter != nullptr)
        highBinding.bind(tree, highParameter->name, listener, true);
}

void DoubleSliderView::parameterChanged(const juce::String& parameterID, float newValue)
{
    if (lowParameter != nullptr && parameterID == lowParameter->name.c_str())
        incomingLow.store(newValue);
    else if (highParameter != nullptr && parameterID == highParameter->name.c_str())
        incomingHigh.store(newValue);
    else
        return;
    pending.store(true, std::memory_order_release);
}

void DoubleSliderView::update()
{
    // While something is held, the short circuit leaves the flag set, so host changes appear after
    // release.
    if (grab != Grab::none || !pending.exchange(false, std::memory_order_acquire))
        return;
    lowProportion = proportionOf(incomingLow.load());
    highProportion = proportionOf(incomingHigh.load());
    repaint();
}

DoubleSliderView::Grab DoubleSliderView::pointFor(float p) const
{
    const float toLow = std::abs(p - lowProportion);
    const float toHigh = std::abs(p - highProportion);
    if (toHigh < toLow)
        return Grab::high;
    if (toLow < toHigh)
        return Grab::low;
    // A tie. Since neither point passes the other, taking the high one by rule would leave two
    // points that coincide at the bar's right end stuck for good: take the one that can move
    // towards the pointer instead, the high one when the pointer is between two points.
    const float target = juce::jlimit(0.0f, 1.0f, p);
    // For example, with both points at 1.0, a press at 0.9 is a tie. The target is below low, so
    // the low point is taken and can move left.
    if (target > highProportion)
        return Grab::high;
    if (target < lowProportion)
        return Grab::low;
    if (lowProportion < highProportion)
        return Grab::high;
    // The points coincide under the pointer: the drag's direction decides.
    return Grab::either;
}

void DoubleSliderView::beginGestures()
{
    if (grab == Grab::low || grab == Grab::band)
        lowBinding.beginGesture();
    if (grab == Grab::high || grab == Grab::band)
        highBinding.beginGesture();
}

void DoubleSliderView::processEvent(Event event, float x)
{
    // p is not clamped here. updateLocation limits each movement instead.
    const float p = x / std::max(1.0f, static_cast<float>(getWidth()));
    if (event == Event::press)
    {
        // For example, with points at 0.2 and 0.6, a press at 0.3 grabs the band. A press at 0.22
        // is too close and grabs the low point.
        const bool inBand = p > lowProportion && p < highProportion && p - lowProportion > bandGrabDistance &&
                            highProportion - p > bandGrabDistance;
        grab = inBand ? Grab::band : pointFor(p);
        pressProportion = p;
        pressLow = lowProportion;
        pressHigh = highProportion;
        // One undo step covers both bindings, even when only one point will move.
        ParameterBinding::beginUndoTransactionOfAny({&lowBinding, &highBinding});
        beginGestures();
        // A band or an undecided press does not move on press. The band moves only by the drag's
        // offset.
        if (grab == Grab::low || grab == Grab::high)
            updateLocation(p);
        return;
    }
    if (grab == Grab::none)
        return;
    if (event == Event::drag)
    {
        if (grab == Grab::either)
        {
            // A drag still exactly on both points stays undecided, and updateLocation ignores it
            // until the pointer leaves.
            grab = pointFor(p);
            beginGestures();
        }
        updateLocation(p);
        return;
    }
    lowBinding.endGesture();
    highBinding.endGesture();
    grab = Grab::none;
    // Changes that arrived meanwhile stay pending: the refresh shows them, together with the
    // values written here (a host may also have moved the point that was not held).
}

void DoubleSliderView::updateLocation(float p)
{
    switch (grab)
    {
    case Grab::band:
    {
        // For example, with points at 0.2 and 0.6 at press time, a drag of +0.6 is limited to
        // +0.4, giving 0.6 and 1.0.
        const float shift = juce::jlimit(-pressLow, 1.0f - pressHigh, p - pressProportion);
        lowProportion = pressLow + shift;
        highProportion = pressHigh + shift;
        break;
    }
    case Grab::low:
        // Each point stays between the bar's end and the other point, so the two never cross.
        lowProportion = juce::jlimit(0.0f, std::max(0.0f, highProportion), p);
        break;
    case Grab::high:
        highProportion = juce::jlimit(std::min(1.0f, lowProportion), 1.0f, p);
        break;
    case Grab::either:
    case Grab::none:
        return;
    }
    updateValue();
    repaint();
}

void DoubleSliderView::updateValue()
{
    // A band writes both points, and a single grab writes only its own point. Each value is
    // clamped into its own parameter's range.
    if (grab != Grab::high && grab != Grab::either && lowParameter != nullptr)
        lowBinding.write(juce::jlimit(lowParameter->min, lowParameter->max, frequencyAt(lowProportion)));
    if (grab != Grab::low && grab != Grab::either && highParameter != nullptr)
        highBinding.write(juce::jlimit(highParameter->min, highParameter->max, frequencyAt(highProportion)));
}

juce::Colour DoubleSliderView::zoneColour(int zone) const
{
    // The middle zone also dims while the control is grey.
    const bool dimmed = zoneDimmed[static_cast<size_t>(zone)] || (zone == 1 && isGrey);
    return zoneColours[static_cast<size_t>(zone)].withAlpha(dimmed ? 0.3f : 1.0f);
}

void DoubleSliderView::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float xLow = juce::jlimit(0.0f, 1.0f, lowProportion) * w;
    const float xHigh = juce::jlimit(0.0f, 1.0f, highProportion) * w;
    g.setColour(zoneColour(0));
    g.fillRect(0.0f, 0.0f, xLow, h);
    g.setColour(zoneColour(1));
    g.fillRect(xLow, 0.0f, xHigh - xLow, h);
    g.setColour(zoneColour(2));
    g.fillRect(xHigh, 0.0f, w - xHigh, h);

    const auto& metrics = UIMetrics::of(this);
    g.setColour(juce::Colours::white);
    g.drawRect(getLocalBounds().toFloat(), metrics.getRectLineWidth());
    for (float x : {xLow, xHigh})
        g.fillRoundedRectangle(juce::jlimit(0.0f, std::max(0.0f, w - 4.0f), x - 2.0f), h * 0.15f, 4.0f,
                               h * 0.7f, 1.6f);

    // The values beside their split points, inside the zone they bound.
    const auto font =
        metrics.getValueFont().withHeight(std::min(metrics.getValueFont().getHeight(), h * 0.6f));
    g.setFont(font);
    g.setColour(juce::Colours::black);
    const float gap = 6.0f;
    // Boxes as wide as a five-digit value sit 6 pixels outside the markers. The low value is
    // right-aligned to the left of its marker, and the high value is left-aligned to the right of
    // its marker.
    const float textWidth = font.getStringWidthFloat("00000 Hz");
    const auto text = [](float frequency) { return juce::String(juce::roundToInt(frequency)) + " Hz"; };
    g.drawText(text(frequencyAt(lowProportion)),
               juce::Rectangle<float>(xLow - gap - textWidth, 0.0f, textWidth, h),
               juce::Justification::centredRight, false);
    g.drawText(text(frequencyAt(highProportion)), juce::Rectangle<float>(xHigh + gap, 0.0f, textWidth, h),
               juce::Justification::centredLeft, false);
}
