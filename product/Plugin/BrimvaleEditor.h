#pragma once

#include "Basics/Editor.h"

#include <atomic>
#include <functional>

class DSPKernel;
class StepSequencerContainer;

// The product's window: the generic editor plus the step sequencer's visible length, colour
// grouping by steps per beat and the flash of the playing step, and the two meters' settings.
class BrimvaleEditor : public Editor
{
public:
    // A design without a step sequencer on Step01 gives a window without the step display.
    BrimvaleEditor(PluginProcessor& processor, std::unique_ptr<PluginDesign> design,
                   std::unique_ptr<ContainerBuilder> builder);

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    StepSequencerContainer* getStepView() const { return stepView; }
    int getLastStep() const { return lastStep; }
    // Steps per beat for a StepsPerBeat value, as the engine reads it (Brimvale::stepsPerBeatFor).
    static float resolutionFor(float stepsPerBeatValue);

    // Where the playing step is read from; the kernel's sequencer unless a test replaces it.
    std::function<int()> stepPosition;

protected:
    // The step sequencer's length, grouping and the flash of the playing step.
    bool refreshOwnDisplays() override;

private:
    StepSequencerContainer* stepView = nullptr;
    // Written by parameterChanged on the host's threads, read by the refresh.
    std::atomic<bool> lengthChanged{true};
    std::atomic<bool> resolutionChanged{true};
    std::atomic<int> sequenceLength{16};
    std::atomic<float> resolution{1.0f};
    int lastStep = -1;
    DSPKernel* kernel = nullptr;
};
