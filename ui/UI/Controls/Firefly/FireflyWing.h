#pragma once

#include "UI/Controls/UIContainer.h"

// One wing of the firefly view: a glowing wing shape whose span grows with the pitch of the
// frequency it stands for (on the note scale from 20 Hz to 20 kHz). The left wing is drawn
// mirrored.
class FireflyWing : public UIView
{
public:
    explicit FireflyWing(bool mirrored);

    void setFrequency(float frequency);
    float getFrequency() const { return frequency; }
    // How far the wing opens (0..1) for a frequency.
    static float spanFor(float frequency);
    void paint(juce::Graphics& g) override;

private:
    bool mirrored;
    float frequency = 0.0f;
};
