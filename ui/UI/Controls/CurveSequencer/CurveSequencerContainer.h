#pragma once

#include "UI/Controls/CurveSequencer/CurveSequencerGrid.h"
#include "UI/Controls/CurveSequencer/CurveSequencerStep.h"
#include "UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// A sequencer of curves (UI type 19): one step per parameter (the main one first), each a
// level the modulation glides to, over a grid of musical fractions ("1" ... "0").
//
// Editing: press and drag on a step set its level (one undo step, one host gesture per drag);
// with snapping on, the level lands on the nearest grid line. The grid spans a part of the steps'
// range (setStepsRange, fractions of the range; all of it by default). reset() returns every step
// to its default in one undo step. A right-click on a step reports that step's parameter.
class CurveSequencerContainer : public UIContainer
{
public:
    CurveSequencerContainer(Parameter* first, std::vector<Parameter*> others, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Follows the steps' values and advances flashes.
    void update() override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;

    // Shows the first `length` steps (clamped to 1..number of steps).
    void setSequencerLength(int length);
    int getSequencerLength() const { return sequencerLength; }
    // Steps per beat: beat lines in the grid and alternating colours per beat.
    void setResolution(int stepsPerBeat);
    // Flashes a step (out of range: ignored).
    void blinkStep(int index);
    // How much of the modulation applies, 0..1: the curves fade with it.
    void setAmount(float amount);
    // 0..1 of the grid: a band around each level.
    void setRandomness(float randomness);
    void setSnap(bool snap);
    // The part of the steps' range (fractions, bottom < top) the grid spans.
    void setStepsRange(float bottom, float top);
    // Levels (0..1 of the grid) of another sequence drawn as dashed lines; missing steps: none.
    void setReferecenceValues(std::vector<float> values);
    // Every step back to its parameter's default, as one undo step.
    void reset();
    // A step's edit: the pointer's level on the grid (0..1); snaps when asked and writes the step.
    void onValueSet(int index, float proportion);
    // Recolours the steps: beats alternate between the main colour and a darker shade.
    void updateColors();

    size_t getStepCount() const { return steps.size(); }
    CurveSequencerStep& getStep(size_t i) { return *steps.at(i); }
    CurveSequencerGrid& getGrid() { return grid; }
    // A step's value as a level on the grid (0..1).
    float levelOf(size_t i) const;

private:
    void refreshLevels();

    CurveSequencerGrid grid;
    std::vector<Parameter*> stepParameters;
    std::vector<std::unique_ptr<CurveSequencerStep>> steps;
    int sequencerLength;
    int resolution = 4;
    float amount = 1.0f;
    float randomness = 0.0f;
    bool snap = false;
    float rangeBottom = 0.0f;
    float rangeTop = 1.0f;
    std::vector<float> references;
};
