/*
 * Draws and edits two filters on one frequency axis. Parameters sit in six fixed slots, three per
 * filter, and the constructor fills them from the list and seeds the shown values. bind attaches a
 * binding for each present slot. Changes reported through the listener land in atomics and raise a
 * flag, and update() copies them into the shown values on a later refresh unless a drag is
 * running. Mouse edits write through the bindings and into the shown values directly, so paint,
 * which reads only the shown values, reflects them at once.
 */
#include "DoubleFilterView.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/Filter/FilterView.h"
#include "UI/Controls/NoteScale/NoteScale.h"
#include "UI/Controls/SampledCurve.h"

#include <cmath>

DoubleFilterView::DoubleFilterView(std::vector<Parameter*> list)
{
    // Four parameters leave the slopes out.
    const bool withSlopes = list.size() >= 6;
    // With four parameters, perFilter is 2: list[0] and list[1] go to slots 0 and 1, and list[2]
    // and list[3] go to slots 3 and 4, leaving both slope slots null. Five parameters map the same
    // way and drop the fifth.
    const size_t perFilter = withSlopes ? 3 : 2;
    for (size_t f = 0; f < 2; ++f)
        for (size_t k = 0; k < perFilter; ++k)
            if (f * perFilter + k < list.size())
                parameters[f * 3 + k] = list[f * perFilter + k];
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // An empty slot shows 1 for a slope (one section) and 0 for a frequency or resonance.
        shown[i] = parameters[i] != nullptr ? parameters[i]->defaultValue : (i % 3 == 2 ? 1.0f : 0.0f);
        incoming[i] = shown[i];
    }
}

DoubleFilterView::~DoubleFilterView() = default;

void DoubleFilterView::bind(juce::AudioProcessorValueTreeState& tree,
                            juce::AudioProcessorValueTreeState::Listener& listener)
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr)
            bindings[i].bind(tree, parameters[i]->name, listener, true);
}

void DoubleFilterView::parameterChanged(const juce::String& parameterID, float newValue)
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr && parameterID == parameters[i]->name.c_str())
        {
            incoming[i].store(newValue);
            // The flag is raised after the value is stored, and update() clears it with an acquire
            // before reading. So a change that lands during a read raises the flag again for the
            // next refresh.
            pending.store(true, std::memory_order_release);
        }
}

void DoubleFilterView::update()
{
    // While pressed, the flag is not consumed, because the short circuit skips the exchange. Host
    // values held back during a drag therefore appear on the first refresh after release.
    if (pressed || !pending.exchange(false, std::memory_order_acquire))
        return;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = incoming[i].load();
    repaint();
}

void DoubleFilterView::setCurrentState(int filter)
{
    current = (filter == lowPass || filter == highPass) ? filter : -1;
    repaint();
}

float DoubleFilterView::axisProportion(float frequency) const
{
    const auto* axis = parameters[0];
    if (axis == nullptr)
        return 0.0f;
    // Both filters are placed on the low-pass frequency's range, so a high-pass frequency outside
    // it lands past an edge.
    return NoteScale::proportionOf(frequency, axis->min, axis->max);
}

juce::Point<float> DoubleFilterView::handlePosition(int filter) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto* resonance = slot(static_cast<size_t>(filter * 3 + 1));
    float y = 0.0f;
    // y is the resonance's proportion of its range. For example, 6 dB in -12..12 gives 0.75, drawn
    // a quarter of the height from the top. A missing slot or an empty range puts the handle at
    // the bottom.
    if (resonance != nullptr && resonance->max != resonance->min)
        y = (getResonance(filter) - resonance->min) / (resonance->max - resonance->min);
    return {juce::jlimit(0.0f, 1.0f, axisProportion(getFrequency(filter))) * w,
            (1.0f - juce::jlimit(0.0f, 1.0f, y)) * h};
}

void DoubleFilterView::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    const auto lp = handlePosition(lowPass);
    const auto hp = handlePosition(highPass);
    // Equal distances, as when the handles overlap, pick the high-pass handle.
    setCurrentState(event.position.getDistanceFrom(hp) <= event.position.getDistanceFrom(lp) ? highPass
                                                                                             : lowPass);
    // After setCurrentState with lowPass or highPass, current is 0 or 1, so base is 0 or 3.
    const auto base = static_cast<size_t>(current * 3);
    // A single undo step covers both the frequency and the resonance of the grabbed filter.
    ParameterBinding::beginUndoTransactionOfAny({&bindings[base], &bindings[base + 1]});
    bindings[base].beginGesture();
    bindings[base + 1].beginGesture();
    pressed = true;
    moveCurrentTo(event.position);
}

void DoubleFilterView::mouseDrag(const juce::MouseEvent& event)
{
    if (pressed)
        moveCurrentTo(event.position);
}

void DoubleFilterView::mouseUp(const juce::MouseEvent&)
{
    if (!pressed)
        return;
    pressed = false;
    const auto base = static_cast<size_t>(current * 3);
    bindings[base].endGesture();
    bindings[base + 1].endGesture();
    // What arrived meanwhile stays pending for the next refresh: the other filter may have been
    // moved by the host during the drag.
}

void DoubleFilterView::moveCurrentTo(juce::Point<float> position)
{
    if (current < 0)
        return;
    // Sizes of at least 1 keep the divisions finite while the view has no size yet.
    const float w = std::max(1.0f, static_cast<float>(getWidth()));
    const float h = std::max(1.0f, static_cast<float>(getHeight()));
    const auto base = static_cast<size_t>(current * 3);
    const float x = juce::jlimit(0.0f, 1.0f, position.x / w);
    const float y = juce::jlimit(0.0f, 1.0f, 1.0f - position.y / h);
    if (auto* frequency = slot(base); frequency != nullptr && parameters[0] != nullptr)
    {
        // The pointer maps through the shared axis but is clamped to this filter's own frequency
        // range, which may be narrower.
        shown[base] = juce::jlimit(frequency->min, frequency->max,
                                   NoteScale::frequencyAt(x, parameters[0]->min, parameters[0]->max));
        bindings[base].write(shown[base]);
    }
    if (auto* resonance = slot(base + 1))
    {
        // Resonance is linear in y. For example, with a range of -12..12, y of 0.25 gives -6 dB.
        shown[base + 1] = resonance->min + y * (resonance->max - resonance->min);
        bindings[base + 1].write(shown[base + 1]);
    }
    repaint();
}

juce::String DoubleFilterView::getDescription(int filter) const
{
    return juce::String(juce::roundToInt(getFrequency(filter))) + " Hz\n" +
           juce::String(getResonance(filter), 1) + " dB";
}

juce::Colour DoubleFilterView::filterColour(int filter) const
{
    juce::Colour colour = mainColor;
    if (filter == highPass)
        colour = mainColor == Korven::orange ? Korven::blue : Korven::orange;
    return colour.withMultipliedAlpha(isGrey ? 0.4f : 1.0f);
}

juce::Path DoubleFilterView::responsePath(int filter) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto base = static_cast<size_t>(filter * 3);
    // 0 dB gives q 0.7071, and +6 dB gives about 1.41.
    const float q = 0.7071f * std::pow(10.0f, getResonance(filter) / 20.0f);
    // The slope value is rounded to a whole number of sections, at least 1. Cascaded identical
    // sections add their responses in dB, hence the multiplication.
    const float sections = slot(base + 2) != nullptr ? std::max(1.0f, std::round(shown[base + 2])) : 1.0f;
    const auto type = filter == lowPass ? BiquadFilterType::lowPass : BiquadFilterType::highPass;
    return sampledCurve(w,
                        [&](float t)
                        {
                            const float f =
                                parameters[0] != nullptr
                                    ? NoteScale::frequencyAt(t, parameters[0]->min, parameters[0]->max)
                                    : 0.0f;
                            // The gain is taken at this filter's own cut-off, sampled at each axis
                            // frequency f.
                            const float db =
                                sections * FilterView::responseDb(type, getFrequency(filter), q, 0.0f, f);
                            // +-30 dB over the height, 0 dB a little above the middle so resonance peaks fit.
                            return juce::jlimit(0.0f, h, h * 0.45f - db / 60.0f * h);
                        });
}

void DoubleFilterView::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto& metrics = UIMetrics::of(this);
    const float dim = isGrey ? 0.4f : 1.0f;
    g.setGradientFill(juce::ColourGradient(mainColor.withAlpha(0.2f * dim), 0.0f, 0.0f,
                                           mainColor.withAlpha(0.04f * dim), 0.0f, bounds.getHeight(),
                                           false));
    g.fillRect(bounds);
    if (parameters[0] == nullptr)
        return;
    // Octave lines from the axis' lower end.
    g.setColour(mainColor.withAlpha(0.2f * dim));
    // For a range of 20 to 20000, lines fall at 40, 80, up to 10240, nine in all. The floor of 1
    // keeps the doubling from staying at zero when the minimum is 0 or less.
    for (float f = 2.0f * std::max(1.0f, parameters[0]->min); f < parameters[0]->max; f *= 2.0f)
    {
        const float x = axisProportion(f) * bounds.getWidth();
        g.drawLine(x, 0.0f, x, bounds.getHeight(), metrics.getRectLineWidth());
    }
    const auto font = metrics.getValueFont().withHeight(metrics.getValueFont().getHeight() * 0.75f);
    g.setFont(font);
    for (int filter : {lowPass, highPass})
    {
        const auto curve = responsePath(filter);
        const auto fill = areaUnderCurve(curve, bounds.getWidth(), bounds.getHeight());
        g.setColour(filterColour(filter).withMultipliedAlpha(0.15f));
        g.fillPath(fill);
        g.setColour(filterColour(filter));
        g.strokePath(curve, juce::PathStrokeType(metrics.getLineWidth(), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
        // Handle: a white ring (thicker for the current filter) around a dot in the filter's colour.
        const auto centre = handlePosition(filter);
        // The handle is at least 10 pixels, or a tenth of the shorter side. It is constrained
        // inside the border, so near an edge it is drawn off its true centre but stays whole.
        const float size = std::max(10.0f, 0.1f * std::min(bounds.getWidth(), bounds.getHeight()));
        const auto handle =
            juce::Rectangle<float>(size, size).withCentre(centre).constrainedWithin(bounds.reduced(1.0f));
        g.setColour(juce::Colours::white.withAlpha(dim));
        g.fillEllipse(handle);
        g.setColour(filterColour(filter));
        // The current filter's dot is inset by 15% instead of 5%, which leaves a thicker white
        // ring.
        g.fillEllipse(handle.reduced(size * (filter == current ? 0.15f : 0.05f)));
        g.setColour(juce::Colours::black);
        g.setFont(font.withHeight(size * 0.6f));
        g.drawText(filter == lowPass ? "LP" : "HP", handle, juce::Justification::centred, false);
        // Values in the upper corners: LP left, HP right.
        g.setFont(font);
        g.setColour(juce::Colours::white.withAlpha(dim));
        // Both filters share one two-line rectangle under the top margin, and only their
        // justification differs.
        const auto area = bounds.reduced(metrics.getHorizontalMargin() * 2.0f, metrics.getVerticalMargin())
                              .withHeight(font.getHeight() * 2.2f)
                              .toNearestInt();
        g.drawFittedText((filter == lowPass ? "LP " : "HP ") + getDescription(filter), area,
                         filter == lowPass ? juce::Justification::topLeft : juce::Justification::topRight, 2);
    }
    g.setColour(juce::Colours::white.withAlpha(dim));
    g.drawRect(bounds, metrics.getRectLineWidth());
}
