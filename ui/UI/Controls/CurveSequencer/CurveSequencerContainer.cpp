/*
 * Holds one step view per parameter over a shared grid and keeps each step's shown levels in line
 * with its parameter. Every setter that changes what the steps draw (length, range, amount,
 * randomness, references) calls refreshLevels, which recomputes each step's level and its
 * predecessor's level. Step edits come back through onValueSet, which snaps or clamps the pointer
 * level, maps it into the grid's part of the range and writes it. reset and right-clicks act
 * across all steps.
 */
#include "CurveSequencerContainer.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/ContentArea.h"

CurveSequencerContainer::CurveSequencerContainer(Parameter* first, std::vector<Parameter*> others,
                                                 std::string name)
    : UIContainer(first, std::move(name))
{
    stepParameters.push_back(first);
    stepParameters.insert(stepParameters.end(), others.begin(), others.end());
    // The length starts at the full step count; because the main parameter is always pushed first,
    // it is at least 1.
    sequencerLength = static_cast<int>(stepParameters.size());
    // The grid lets clicks fall through so presses reach the steps and the container.
    grid.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(grid);
    for (size_t i = 0; i < stepParameters.size(); ++i)
    {
        auto step = std::make_unique<CurveSequencerStep>(stepParameters[i], static_cast<int>(i));
        // A step only reports the pointer's level; the container decides the value written.
        step->onValueSet = [this](int index, float proportion) { onValueSet(index, proportion); };
        addAndMakeVisible(*step);
        steps.push_back(std::move(step));
    }
    grid.visibleSteps = sequencerLength;
    updateColors();
}

void CurveSequencerContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    for (auto& step : steps)
        step->attach(state);
    needsUpdate = true;
    // Levels are computed right after binding, so the first paint shows the stored values.
    refreshLevels();
}

float CurveSequencerContainer::levelOf(size_t i) const
{
    const float span = rangeTop - rangeBottom;
    if (i >= steps.size() || span <= 0.0f)
        return 0.0f;
    // The value is placed within bottom..top and clamped: with a range of 0.25..0.75, a normalised
    // 0.5 gives 0.5 and 0.8 gives 1.
    return juce::jlimit(0.0f, 1.0f, (steps[i]->getNormalisedValue() - rangeBottom) / span);
}

void CurveSequencerContainer::refreshLevels()
{
    const auto length = static_cast<size_t>(sequencerLength);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        auto& step = *steps[i];
        step.level = levelOf(i);
        // The sequence loops: the first step glides from the last visible one.
        step.previousLevel = levelOf(i == 0 ? length - 1 : i - 1);
        step.randomness = randomness;
        step.reference = i < references.size() ? references[i] : -1.0f;
        // Alpha runs from 0.35 at amount 0 to 1 at amount 1, so curves fade without vanishing.
        step.setAlpha(0.35f + 0.65f * amount);
    }
}

void CurveSequencerContainer::update()
{
    refreshLevels();
    for (auto& step : steps)
        step->update();
}

void CurveSequencerContainer::resized()
{
    UIContainer::resized();
    const auto area = contentArea(*this);
    grid.setBounds(area);
    const auto stepsArea = grid.getStepsArea() + area.getPosition().toFloat();
    // The width is divided by the visible length rather than the step count, so hidden steps give
    // their space to the visible ones.
    const float w = stepsArea.getWidth() / static_cast<float>(sequencerLength);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const bool visible = static_cast<int>(i) < sequencerLength;
        steps[i]->setVisible(visible);
        if (visible)
            steps[i]->setBounds(juce::Rectangle<float>(stepsArea.getX() + w * static_cast<float>(i),
                                                       stepsArea.getY(), w, stepsArea.getHeight())
                                    .toNearestInt());
    }
}

void CurveSequencerContainer::mouseDown(const juce::MouseEvent& event)
{
    // Only right-clicks are handled here, and only when there is a delegate to report to.
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    for (auto& step : steps)
        if (step->isVisible() &&
            (event.eventComponent == step.get() || step->isParentOf(event.eventComponent)))
        {
            auto* p = step->getParameter();
            if (p != nullptr)
                delegate->onRightClickOnControl({ControlParameter(convertStringForDisplay(p->name), p)});
            return;
        }
    // Off the steps (the title, the grid's labels) the click names the whole control.
    UIContainer::mouseDown(event);
}

void CurveSequencerContainer::setSequencerLength(int length)
{
    // Clamped to 1..step count: with 8 steps, 12 gives 8 and 0 gives 1.
    sequencerLength = juce::jlimit(1, juce::jmax(1, static_cast<int>(steps.size())), length);
    grid.visibleSteps = sequencerLength;
    grid.repaint();
    refreshLevels();
    // Each step's width depends on the length, so the steps are laid out again.
    resized();
}

void CurveSequencerContainer::setResolution(int stepsPerBeat)
{
    resolution = juce::jmax(1, stepsPerBeat);
    grid.stepsPerBeat = resolution;
    grid.repaint();
    // Colours alternate per beat, so a new resolution recolours every step.
    updateColors();
}

void CurveSequencerContainer::blinkStep(int index)
{
    if (index < 0 || index >= static_cast<int>(steps.size()))
        return;
    steps[static_cast<size_t>(index)]->blink();
}

void CurveSequencerContainer::setAmount(float newAmount)
{
    amount = juce::jlimit(0.0f, 1.0f, newAmount);
    refreshLevels();
}

void CurveSequencerContainer::setRandomness(float newRandomness)
{
    randomness = juce::jlimit(0.0f, 1.0f, newRandomness);
    refreshLevels();
    for (auto& step : steps)
        step->repaint();
}

void CurveSequencerContainer::setSnap(bool shouldSnap)
{
    snap = shouldSnap;
}

void CurveSequencerContainer::setStepsRange(float bottom, float top)
{
    // A range that is empty or reversed, or that has a NaN bound, fails this test and leaves the
    // previous range in place.
    if (!(bottom < top))
        return;
    rangeBottom = juce::jlimit(0.0f, 1.0f, bottom);
    rangeTop = juce::jlimit(0.0f, 1.0f, top);
    refreshLevels();
    for (auto& step : steps)
        step->repaint();
}

void CurveSequencerContainer::setReferecenceValues(std::vector<float> values)
{
    references = std::move(values);
    refreshLevels();
    for (auto& step : steps)
        step->repaint();
}

void CurveSequencerContainer::reset()
{
    if (steps.empty())
        return;
    // One transaction for the whole sequence: one undo brings every step back.
    steps[0]->getBinding().beginUndoTransaction();
    for (size_t i = 0; i < steps.size(); ++i)
        if (stepParameters[i] != nullptr)
            steps[i]->getBinding().writeAsGesture(stepParameters[i]->defaultValue);
    refreshLevels();
}

void CurveSequencerContainer::onValueSet(int index, float proportion)
{
    if (index < 0 || index >= static_cast<int>(steps.size()))
        return;
    // With snapping on, a pointer at 0.6 lands on the 2/3 line.
    const float level = snap ? CurveSequencerGrid::snap(proportion) : juce::jlimit(0.0f, 1.0f, proportion);
    auto& step = *steps[static_cast<size_t>(index)];
    // The grid level maps into bottom..top of the normalised range: level 0.5 with a range of
    // 0.25..0.75 writes 0.5.
    step.writeNormalised(rangeBottom + level * (rangeTop - rangeBottom));
    refreshLevels();
    step.repaint();
    // The next step's curve starts where this one ends.
    if (static_cast<size_t>(index) + 1 < steps.size())
        steps[static_cast<size_t>(index) + 1]->repaint();
}

void CurveSequencerContainer::updateColors()
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // Integer division groups steps into beats: at resolution 4, steps 0 to 3 take the main
        // colour and steps 4 to 7 the darker shade.
        const bool odd = (static_cast<int>(i) / resolution) % 2 == 1;
        const auto colour = odd ? mainColor.darker(0.5f) : mainColor;
        steps[i]->mainColor = colour;
        steps[i]->getFooter().mainColor = colour;
        steps[i]->isGrey = isGrey;
        steps[i]->getFooter().isGrey = isGrey;
        steps[i]->repaint();
    }
}

void CurveSequencerContainer::setMainColor(juce::Colour colour)
{
    // The base call comes first so that mainColor holds the new colour before updateColors reads
    // it.
    UIContainer::setMainColor(colour);
    updateColors();
}

void CurveSequencerContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    updateColors();
}
