#pragma once

#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>

class Parameter;

// A two-dimensional pad over two parameters: x edits the horizontal one, y (upwards) the vertical
// one, each placed linearly between its minimum and maximum. A left press opens one undo step and
// one host gesture per axis; press and drag move the handle to the pointer (clamped to the pad);
// on release the pad springs back to the lower-left corner (0, 0) and writes that. Kinds that keep
// their position override released().
//
// Threads: parameterChanged may come from any thread (the owning container listens and forwards);
// it only stores the value, and update() moves it to the handle on the message thread. While the
// pad is held, the pointer owns the handle and incoming values wait.
class XYControlView : public UIView
{
public:
    XYControlView(Parameter* horizontal, Parameter* vertical);
    ~XYControlView() override;

    // Listens to both parameters through `listener` (the container, which forwards here) and
    // announces their current values.
    void bind(juce::AudioProcessorValueTreeState& tree,
              juce::AudioProcessorValueTreeState::Listener& listener);
    // Any thread.
    void parameterChanged(const juce::String& parameterID, float newValue);
    // Message thread: takes over values that arrived, repaints when something changed.
    void update();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // Moves the handle to the event's position (clamped to 0..1 on both axes) and writes it.
    void processEvent(const juce::MouseEvent& event);
    // Writes both axes from proportions 0..1.
    void updateValue(float x, float y);

    float getXProportion() const { return xProportion; }
    float getYProportion() const { return yProportion; }
    bool isPressed() const { return pressed; }

    // Where a parameter value lies between its minimum and maximum (0 without a parameter).
    static float proportionOf(const Parameter* parameter, float value);
    static float valueAt(const Parameter* parameter, float proportion);

protected:
    // What happens to the handle when the pad is let go.
    virtual void released();
    // Drawn under the handle; the base draws the pad's field and grid.
    virtual void paintBackground(juce::Graphics& g);
    // Drawn over the handle; nothing in the base.
    virtual void paintOverlay(juce::Graphics&) {}
    void paintHandle(juce::Graphics& g);
    // The colour of lines and fills, dimmed when grey.
    juce::Colour drawColour(float alpha = 1.0f) const;

    Parameter* horizontalParameter;
    Parameter* verticalParameter;
    float xProportion = 0.0f;
    float yProportion = 0.0f;
    bool pressed = false;

private:
    std::atomic<float> incomingX{0.0f};
    std::atomic<float> incomingY{0.0f};
    std::atomic<bool> pending{false};
    ParameterBinding horizontalBinding;
    ParameterBinding verticalBinding;
};
