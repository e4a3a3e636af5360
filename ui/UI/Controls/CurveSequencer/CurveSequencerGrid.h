#pragma once

#include "UI/Controls/UIContainer.h"

#include <array>
#include <string>

// The grid behind a curve sequencer's steps: a horizontal line at each musical fraction of the
// value range, labelled in a column on the left, and a vertical line at every beat.
class CurveSequencerGrid : public UIView
{
public:
    struct Line
    {
        const char* label;
        float value;
    };
    // Top to bottom.
    static constexpr std::array<Line, 7> lines{{{"1", 1.0f},
                                                {"3/4", 0.75f},
                                                {"2/3", 2.0f / 3.0f},
                                                {"1/2", 0.5f},
                                                {"1/3", 1.0f / 3.0f},
                                                {"1/4", 0.25f},
                                                {"0", 0.0f}}};

    // The grid value nearest to a proportion (what snapping lands on).
    static float snap(float proportion);

    void paint(juce::Graphics& g) override;

    // Width of the label column on the left.
    float getLabelWidth() const;
    // The area right of the labels where the steps sit (in the grid's coordinates).
    juce::Rectangle<float> getStepsArea() const;

    int visibleSteps = 16;
    int stepsPerBeat = 4;
};
