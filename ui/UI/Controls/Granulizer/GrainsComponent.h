#pragma once

#include "UI/Controls/UIContainer.h"

#include <vector>

// The grains a granular engine plays: each is drawn as a Hann-shaped bump that starts at its
// position in the source, is as long as its length, as tall as its gain, and sits above the
// centre line for the left channel (pan < 0) and below it for the right.
class GrainsComponent : public UIView
{
public:
    struct Grain
    {
        float position = 0.0f; // start in the source, 0..1
        float length = 0.1f;   // 0..1 of the source
        float gain = 1.0f;     // 0..1
        float pan = 0.0f;      // -1 (left) .. 1 (right)

        bool operator==(const Grain& other) const
        {
            return position == other.position && length == other.length && gain == other.gain &&
                   pan == other.pan;
        }
    };

    void paint(juce::Graphics& g) override;
    // Repaints when the grains differ from those shown. Grains with a NaN or infinite field are
    // left out.
    void setGrains(std::vector<Grain> newGrains);
    const std::vector<Grain>& getGrains() const { return grains; }

    // The outline of one grain in an area (exposed for drawing checks).
    static juce::Path grainPath(const Grain& grain, juce::Rectangle<float> area);

private:
    std::vector<Grain> grains;
};
