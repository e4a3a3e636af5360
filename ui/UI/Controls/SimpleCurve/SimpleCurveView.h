#pragma once

#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>

class Parameter;

// A sigmoid transfer curve whose steepness is one parameter; dragging up or down on the view
// changes it (one undo step and one host gesture per drag). With the negative curve in use the
// parameter is bipolar: its lower half bends the curve the other way (the inverse sigmoid), its
// middle is a straight line. An optional published value (0..1) is marked on the curve.
class SimpleCurveView : public UIView
{
public:
    explicit SimpleCurveView(Parameter* amount);
    ~SimpleCurveView() override;

    void bind(juce::AudioProcessorValueTreeState& tree,
              juce::AudioProcessorValueTreeState::Listener& listener);
    void parameterChanged(const juce::String& parameterID, float newValue);
    void update();
    void setUseNegativeCurve(bool negative);
    // The published position to mark, or a negative value for none.
    void setMarker(float position);
    float getMarker() const { return marker; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    float getAmount() const { return amount; }
    // The curve at x (0..1) for a parameter proportion `amount` (0..1).
    static float curveAt(float x, float amount, bool negative);

private:
    Parameter* amountParameter;
    float amount = 0.0f;
    bool useNegativeCurve = false;
    float marker = -1.0f;
    bool dragging = false;
    float pressAmount = 0.0f;
    std::atomic<float> incoming{0.0f};
    std::atomic<bool> pending{false};
    ParameterBinding binding;
};
