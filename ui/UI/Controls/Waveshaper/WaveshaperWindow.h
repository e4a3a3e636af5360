#pragma once

#include "UI/Controls/UIContainer.h"

// The transfer curve of a waveshaper, input -1..1 across, output -1..1 up, for the selected
// algorithm with a drive, a shape and a dry/wet amount (each 0..1).
class WaveshaperWindow : public UIView
{
public:
    enum class Algorithm
    {
        SoftClip,
        HardClip,
        Foldback,
        Asymmetric,
        Bitcrush
    };

    void paint(juce::Graphics& g) override;

    // Repaints only when the algorithm changes; returns whether it did.
    bool setAlgorithm(Algorithm newAlgorithm);
    Algorithm getAlgorithm() const { return algorithm; }
    // Repaints only when a value changes.
    void setValues(float drive, float shape, float mix);

    // The curve's output for an input in -1..1.
    float transfer(float x) const;

private:
    Algorithm algorithm = Algorithm::SoftClip;
    float drive = 0.5f;
    float shape = 0.5f;
    float mix = 1.0f;
};
