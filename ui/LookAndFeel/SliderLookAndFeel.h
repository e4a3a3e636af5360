#pragma once

#include "CommonLookAndFeel.h"

#include <string>
#include <vector>

// Draws bar sliders and knobs.
//
// Bar: a filled bar from the value down (or from the left), outlined in white, with the value text
// just above the fill (inside it near the top). Knob: a ring open by 36 degrees whose gap and dot
// point at the value, with the value text (or, in image mode, a pictogram) in its centre.
// Modulation feedback (the engine's modulated value) shows as a thin bar or an arc.
//
// The paths are cached and rebuilt only when the value, the bounds or the modulation change.
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    // Pictogram waves, in their fixed numbering. The names are the waveform names the design data
    // spells; Clang would report cos and sin for hiding the C library's functions inside the class.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wshadow"
#endif
    enum Oscillators
    {
        cos = 0,
        sin = 1,
        tri = 2,
        saw = 3,
        sqr = 4
    };
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    SliderLookAndFeel() = default;

    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The override text if set; else the label at the (truncated) value, falling back to the
    // parameter's own text when there is no such label; else the parameter's own text.
    std::string textValue(juce::Slider& slider);
    // Stores the engine's modulated value (0..1) and whether to show it; clears the paths.
    void setModulatedValue(float value, bool modulated);

    // Pictograms for image mode ("waveform|...", "shape", "warmth").
    void drawImage(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawShape(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawWarmth(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
    void drawWaveForm(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider,
                      std::vector<Oscillators> waves, bool duty);

    // The waves and duty flag a "waveform|..." name asks for (fewer than two tokens: sin, tri,
    // saw, sqr without duty).
    static void parseWaveformName(const std::string& name, std::vector<Oscillators>& waves, bool& duty);
    // Cross-fade weight of the k-th of n listed waves at value v (0..1).
    static float waveWeight(float v, int k, int n);
    // Knob geometry for a slider area: R = min(height / 2, width / 2) with integer halves.
    static float knobOuterRadius(int width, int height);

    bool isGrey = false;
    juce::String valueText;
    std::vector<std::string> labels;
    bool isImage = false;
    std::string imageName;

    // --- drawing cache (read by tests; rebuilt on any change) ---
    float lastValue = 0.0f;
    bool isModulated = false;
    float modulatedValue = 0.0f;
    int lastX = 0, lastY = 0, lastWidth = 0, lastHeight = 0;
    juce::Path valuePath;
    juce::Path imagePath;
    juce::Path modulationPath;
    // Whether the last draw call rebuilt the value path (false: the cache was reused).
    bool rebuiltLastDraw = false;

private:
    void checkCache(juce::Slider& slider, int x, int y, int width, int height);
    void clearPaths();
};
