/*
 * Builds the step sequencer as a row of step controls, each bound to its own parameter through a
 * ParameterBinding with the step as listener. Mouse edits go through the binding as one gesture
 * and one undo transaction per press, and painting reads the value back from the host parameter.
 * Parameter callbacks off the message thread only flag a repaint, and the container's update()
 * passes each refresh to every step, which repaints if flagged and advances its flash. Only the
 * first sequencerLength steps are laid out; colours alternate in groups set by the resolution.
 */
#include "StepSequencerContainer.h"

#include "Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

StepSequencerStep::StepSequencerStep(Parameter* stepParameter, std::string name)
    : UIContainer(stepParameter, std::move(name))
{
}

void StepSequencerStep::attach(juce::AudioProcessorValueTreeState& treeState)
{
    if (parameter != nullptr)
        binding.bind(treeState, parameter->name, *this, false);
}

void StepSequencerStep::parameterChanged(const juce::String&, float)
{
    // Host automation arrives on the audio thread, where neither repaint() nor a posted message
    // (it allocates) is allowed: raise a flag that the next refresh picks up.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        repaint();
    else
        repaintPending.store(true, std::memory_order_release);
}

float StepSequencerStep::getNormalisedValue() const
{
    // The host parameter's value is already normalised to 0..1; unbound gives 0.
    const auto* host = binding.getHostParameter();
    return host != nullptr ? host->getValue() : 0.0f;
}

void StepSequencerStep::setValueFromProportion(float proportion)
{
    if (!binding.isBound())
        return;
    // The proportion is clamped and mapped through the range, so a drag past the top writes the
    // maximum; a linear 0..127 range with 0.5 gives 63.5.
    const auto& range = binding.getHostParameter()->getNormalisableRange();
    binding.write(range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, proportion)));
}

void StepSequencerStep::mouseDown(const juce::MouseEvent& event)
{
    // The base sees every press; right presses stop here and open no gesture.
    UIContainer::mouseDown(event);
    if (event.mods.isRightButtonDown() || !binding.isBound())
        return;
    binding.beginUndoTransaction();
    // Press, drag and release are one gesture for the host.
    binding.beginGesture();
    dragged = false;
    // The on state is taken at press time, before any drag write, so a click toggles against what
    // was shown.
    wasOn = binding.getValue() > binding.getHostParameter()->getNormalisableRange().start;
}

void StepSequencerStep::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || !binding.isBound() || getHeight() <= 0)
        return;
    const float h = static_cast<float>(getHeight());
    const int dy = event.getDistanceFromDragStartY();
    // On a 200 px step the pointer must move more than 1 px before anything is written; smaller
    // jitter keeps the press a click.
    if (std::abs(static_cast<float>(dy) / h) > 0.005f)
    {
        dragged = true;
        // The value follows the pointer position, not the distance moved: y = 50 on a 200 px step
        // gives 0.75.
        setValueFromProportion(1.0f - event.position.y / h);
    }
}

void StepSequencerStep::mouseUp(const juce::MouseEvent& event)
{
    // A press with no drag toggles: an on step goes to the range minimum, an off step to the
    // maximum.
    if (!event.mods.isRightButtonDown() && binding.isBound() && !dragged)
        setValueFromProportion(wasOn ? 0.0f : 1.0f);
    binding.endGesture();
}

void StepSequencerStep::paint(juce::Graphics& g)
{
    // Never painted unattached: there is no value to show.
    if (!binding.isBound())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float v = getNormalisedValue();
    g.setColour(colour.withAlpha(0.4f));
    // The bar rises from the bottom by the normalised value.
    g.fillRect(0.0f, (1.0f - v) * h, w, v * h);
    g.setColour(colour);
    g.drawRect(0.0f, 0.0f, w, h, UIMetrics::of(this).getLineWidth());
    // The flash overlay, fully transparent when no flash runs.
    g.setColour(juce::Colours::white.withAlpha(blinkAlpha));
    g.fillRect(getLocalBounds());
}

void StepSequencerStep::setColor(juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void StepSequencerStep::blinkStep()
{
    // Only raises the flag; the counter isn't reset, so a running flash continues.
    blinking = true;
}

void StepSequencerStep::update()
{
    if (repaintPending.exchange(false, std::memory_order_acquire))
        repaint();
    if (!blinking)
        return;
    // Alpha falls from 0.8 as the counter climbs: 0 gives 0.8, 5 gives 0.4, 10 gives 0; at 11
    // remaining turns negative and the flash ends, twelve refreshes in all.
    const float remaining = blinkLength - static_cast<float>(blinkCounter);
    blinkAlpha = juce::jlimit(0.0f, 0.8f, 0.8f * remaining / blinkLength);
    if (remaining < 0.0f)
    {
        blinkCounter = 0;
        blinkAlpha = 0.0f;
        blinking = false;
    }
    else
    {
        ++blinkCounter;
    }
    // Repaints on every refresh while a flash runs.
    repaint();
}

StepSequencerContainer::StepSequencerContainer(Parameter* first, std::vector<Parameter*> others,
                                               std::string name)
    : UIContainer(first, std::move(name))
{
    needsUpdate = true;
    // The container takes no clicks itself but lets its steps receive them.
    setInterceptsMouseClicks(false, true);
    // First, then the others in order; a null parameter still gets a step, which never binds and
    // so paints nothing.
    std::vector<Parameter*> all{first};
    all.insert(all.end(), others.begin(), others.end());
    for (auto* stepParameter : all)
    {
        auto step = std::make_unique<StepSequencerStep>(stepParameter,
                                                        stepParameter != nullptr ? stepParameter->name : "");
        step->setDisplayTitle(false);
        addAndMakeVisible(*step);
        steps.push_back(std::move(step));
    }
}

void StepSequencerContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    for (auto& step : steps)
    {
        step->attach(state);
        // Each step gets the delegate the container has at attach time.
        step->delegate = delegate;
    }
}

void StepSequencerContainer::update()
{
    // Each step repaints itself when its value or its flash changes; repainting the whole sequencer
    // here would redraw all sixteen steps on every refresh of an idle window.
    for (auto& step : steps)
        step->update();
}

void StepSequencerContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    const float label = labelHeight;
    // Everything is hidden first so steps past a shortened length disappear.
    for (auto& step : steps)
        step->setVisible(false);
    const int n = std::min(sequencerLength, static_cast<int>(steps.size()));
    if (n < 1)
        return;
    // E.g. width 420 with 10 px margins and 16 steps gives 25 px per step; positions are truncated
    // to whole pixels.
    const float stepWidth = (static_cast<float>(getWidth()) - left - right) / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
    {
        auto& step = steps[static_cast<size_t>(i)];
        step->setBounds(static_cast<int>(static_cast<float>(i) * stepWidth + left),
                        static_cast<int>(label + top), static_cast<int>(stepWidth),
                        static_cast<int>(static_cast<float>(getHeight()) - label - top - bottom));
        step->setVisible(true);
    }
}

void StepSequencerContainer::setSequencerLength(int length)
{
    // Clamped to 1..number of steps; with no steps the upper bound is still 1.
    sequencerLength = juce::jlimit(1, std::max(1, static_cast<int>(steps.size())), length);
    resized();
}

void StepSequencerContainer::setResolution(float stepsPerBeat)
{
    resolution = stepsPerBeat;
    updateColors();
}

// E.g. 4 steps per beat give groups of 4; 0.5 gives floor(0.5) = 0, then floor(2) = 2; 0.1 gives
// 0, 0, then floor(1.6) = 1; zero or negative falls back to 16.
int StepSequencerContainer::groupSize(float stepsPerBeat)
{
    int g = static_cast<int>(std::floor(stepsPerBeat));
    if (g <= 0)
        g = static_cast<int>(std::floor(4.0f * stepsPerBeat));
    if (g <= 0)
        g = static_cast<int>(std::floor(16.0f * stepsPerBeat));
    if (g <= 0)
        g = 16;
    return g;
}

void StepSequencerContainer::updateColors()
{
    const juce::Colour colours[2] = {juce::Colours::white, mainColor};
    const int g = groupSize(resolution);
    int entry = 0;
    int counter = 1;
    for (auto& step : steps)
    {
        step->setColor(colours[entry]);
        // The colour flips after every g-th step: with g = 4, steps 1 to 4 are white, 5 to 8 the
        // main colour, and so on.
        if (counter % g == 0)
            entry = 1 - entry;
        ++counter;
    }
}

void StepSequencerContainer::blinkStep(int index)
{
    if (index < 0 || index >= static_cast<int>(steps.size()))
        return;
    steps[static_cast<size_t>(index)]->blinkStep();
}
