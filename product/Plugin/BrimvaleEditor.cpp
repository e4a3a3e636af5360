#include "BrimvaleEditor.h"

#include "KorvenBrimvaleDSPKernel.h"
#include "KorvenBrimvaleParameterList.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"

#include <algorithm>
#include <cmath>

BrimvaleEditor::BrimvaleEditor(PluginProcessor& owner, std::unique_ptr<PluginDesign> ownedDesign,
                               std::unique_ptr<ContainerBuilder> builder)
    : Editor(owner, std::move(ownedDesign), std::move(builder))
{
    stepView = dynamic_cast<StepSequencerContainer*>(getControl(Brimvale::Step01));
    kernel = owner.getKernel();
    if (auto* brimvaleKernel = dynamic_cast<KorvenBrimvaleDSPKernel*>(kernel))
        stepPosition = [brimvaleKernel] { return brimvaleKernel->getStepPosition(); };

    auto& tree = owner.getValueTreeState();
    sequenceLength = static_cast<int>(tree.getRawParameterValue("SequenceLength")->load());
    resolution = resolutionFor(tree.getRawParameterValue("StepsPerBeat")->load());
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

float BrimvaleEditor::resolutionFor(float value) const
{
    const long index = std::clamp(std::lround(value), 0L, static_cast<long>(resolutions.size()) - 1);
    return resolutions[static_cast<size_t>(index)];
}

void BrimvaleEditor::parameterChanged(const juce::String& parameterID, float newValue)
{
    Editor::parameterChanged(parameterID, newValue);
    if (parameterID == "SequenceLength")
    {
        sequenceLength = static_cast<int>(std::lround(newValue));
        lengthChanged = true;
    }
    else if (parameterID == "StepsPerBeat")
    {
        resolution = resolutionFor(newValue);
        resolutionChanged = true;
    }
}

void BrimvaleEditor::timerCallback()
{
    Editor::timerCallback();
    if (stepView == nullptr)
        return;
    if (lengthChanged.exchange(false))
        stepView->setSequencerLength(sequenceLength);
    if (resolutionChanged.exchange(false))
        stepView->setResolution(resolution);
    const int p = stepPosition ? stepPosition() : -1;
    if (p >= 0 && p != lastStep)
        stepView->blinkStep(p);
    lastStep = p;
}
