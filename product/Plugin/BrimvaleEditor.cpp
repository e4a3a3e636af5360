/*
 * Extends the generic editor with the step sequencer display. The constructor finds the sequencer
 * and meter controls and reads the starting length and resolution. parameterChanged stores new
 * values in atomics and raises a flag for each one. refreshOwnDisplays, called on the refresh,
 * passes any flagged values to the step view, flashes the playing step, and reports whether
 * anything changed.
 */
#include "BrimvaleEditor.h"

#include "KorvenBrimvaleDSPKernel.h"
#include "KorvenBrimvaleParameterList.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"

#include <cmath>

BrimvaleEditor::BrimvaleEditor(PluginProcessor& owner, std::unique_ptr<PluginDesign> ownedDesign,
                               std::unique_ptr<ContainerBuilder> builder)
    : Editor(owner, std::move(ownedDesign), std::move(builder))
{
    // This is null when the design has no step sequencer on Step01; refreshOwnDisplays then does
    // nothing and returns false.
    stepView = dynamic_cast<StepSequencerContainer*>(getControl(Brimvale::Step01));
    kernel = owner.getKernel();
    // With any other kernel, stepPosition stays empty, and the refresh treats the position as -1.
    if (auto* brimvaleKernel = dynamic_cast<KorvenBrimvaleDSPKernel*>(kernel))
        stepPosition = [brimvaleKernel] { return brimvaleKernel->getStepPosition(); };

    auto& tree = owner.getValueTreeState();
    // Parameters are named by the engine's table, through their index.
    sequenceLength =
        static_cast<int>(tree.getRawParameterValue(parameterName(Brimvale::SequenceLength))->load());
    resolution = resolutionFor(tree.getRawParameterValue(parameterName(Brimvale::StepsPerBeat))->load());
    if (stepView != nullptr)
    {
        stepView->setSequencerLength(sequenceLength);
        stepView->setResolution(resolution);
        stepView->setDisplayTitle(false);
    }

    if (auto* kickMeter = dynamic_cast<PeakMeterContainer*>(getControl(Brimvale::KickPeak)))
        kickMeter->setIsDecibel(false);
    if (auto* sourceMeter = dynamic_cast<PeakMeterContainer*>(getControl(Brimvale::SourcePeak)))
        sourceMeter->setIsUp(true);
}

float BrimvaleEditor::resolutionFor(float value)
{
    return static_cast<float>(Brimvale::stepsPerBeatFor(value));
}

void BrimvaleEditor::parameterChanged(const juce::String& parameterID, float newValue)
{
    Editor::parameterChanged(parameterID, newValue);
    if (isParameterNamed(Brimvale::SequenceLength, parameterID))
    {
        // The host may send a value that is not a whole number: 7.6 becomes 8.
        sequenceLength = static_cast<int>(std::lround(newValue));
        lengthChanged = true;
    }
    else if (isParameterNamed(Brimvale::StepsPerBeat, parameterID))
    {
        resolution = resolutionFor(newValue);
        resolutionChanged = true;
    }
}

bool BrimvaleEditor::refreshOwnDisplays()
{
    if (stepView == nullptr)
        return false;
    bool moved = false;
    // exchange clears the flag in the same step that reads it, so a change arriving after this
    // point stays flagged for the next refresh.
    if (lengthChanged.exchange(false))
    {
        stepView->setSequencerLength(sequenceLength);
        moved = true;
    }
    if (resolutionChanged.exchange(false))
    {
        stepView->setResolution(resolution);
        moved = true;
    }
    // -1 means there is no position to show.
    const int p = stepPosition ? stepPosition() : -1;
    // While the transport is stopped, the position stays on the same step, so nothing flashes
    // again. A change from 5 to -1 still counts as movement but causes no flash.
    if (p >= 0 && p != lastStep)
        stepView->blinkStep(p);
    // The sequencer holds its last step when the transport stops: only a new step is movement. Its
    // flash fades within the second of full rate that follows.
    moved = moved || p != lastStep;
    lastStep = p;
    return moved;
}
