#pragma once

#include "UI/Controls/Filter/BiquadFilterType.h"
#include "UI/Controls/XYControl/XYControlView.h"

// A filter response on a pad: the handle's x is the cut-off frequency, its y the Q (or the gain,
// for peak and shelf types); the magnitude response of `order` cascaded sections is drawn over
// the pad's frequency axis, with a text such as "F: 1000Hz / Q: 0.71" (or "F: 1000Hz / 6.0dB").
// The pad keeps its position when let go.
class FilterView : public XYControlView
{
public:
    using XYControlView::XYControlView;

    void setType(BiquadFilterType newType);
    void setOrder(int newOrder);
    BiquadFilterType getType() const { return type; }
    int getOrder() const { return order; }

    // The handle's values in the parameters' units.
    float getFrequency() const;
    float getSecondValue() const;
    juce::String getDescription() const;

    static bool usesGain(BiquadFilterType type);
    // Magnitude in dB at `frequency` of one section with cut-off `cutoff`, Q `q` and gain
    // `gainDb` (peak and shelves), at a 48 kHz rate (a display, not the engine's filter).
    static float responseDb(BiquadFilterType type, float cutoff, float q, float gainDb, float frequency);

protected:
    void released() override;
    void paintBackground(juce::Graphics& g) override;
    void paintOverlay(juce::Graphics& g) override;

private:
    BiquadFilterType type = BiquadFilterType::lowPass;
    int order = 1;
};
