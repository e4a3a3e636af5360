#pragma once

#include "UI/Controls/UIContainer.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KnobContainer;
class OnOffContainer;
class Parameter;
class RadioContainer;
class SliderContainer;

// How a MutableContainer shows its parameters in one mutation: a list of controls from top to
// bottom, each with its kind, height weight, title and displayed range.
namespace MutableConfiguration
{
struct Control
{
    enum Kind
    {
        slider = 0,
        knob = 1,
        onOff = 2,
        radio = 3
    };

    int kind = slider;
    // Height weight of the control in the stack.
    int width = 1;
    // For knobs: which of the three knobs (0..2).
    int position = 0;
    std::string name;
    float defaultValue = 0.0f;
    juce::String unit;
    float minimum = 0.0f;
    float maximum = 1.0f;
    ControlParameter::Converter toNormalised = nullptr;
    ControlParameter::Converter fromNormalised = nullptr;
    // A control greyed out while this entry's host value is 0 (-1: none).
    int linkedControl = -1;
};

// Mutation name -> controls.
using Map = std::map<std::string, std::vector<Control*>>;
} // namespace MutableConfiguration

// A control whose look changes with a "mutation" (UI type 22): from three sliders, three knobs, a
// radio and an on/off switch bound to its first parameters, it shows the ones the current
// mutation's configuration lists, stacked by their weights, with the configuration's titles and
// displayed values.
//
// Threads: parameterChanged may run on any thread; it pushes (index, value) into a lock-free
// single-producer/single-consumer queue that update() drains on the message thread. A full queue
// drops the change (the next change of that parameter brings it back).
class MutableContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    MutableContainer(std::vector<Parameter*> parameters, std::string title);
    ~MutableContainer() override;

    // Not owned; must outlive the container. Null: no controls are shown.
    void setConfiguration(MutableConfiguration::Map* configuration);
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    void updateValue(int index, float value);
    void setMutation(std::string name);
    void updateControls();
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void setMainColor(juce::Colour colour) override;

    // The visible control whose band contains y (container coordinates), or -1.
    int controlIndexAt(float y) const;
    // Bounds of visible control k for the current size.
    juce::Rectangle<int> boundsOfControl(size_t k) const;
    const std::string& getMutation() const { return mutation; }
    size_t getVisibleCount() const { return visible.size(); }
    UIContainer* getVisibleControl(size_t k) const { return visible[k].control; }

private:
    struct VisibleControl
    {
        UIContainer* control;
        int weight;
    };
    struct Change
    {
        int index;
        float value;
    };

    void layOut();
    std::vector<MutableConfiguration::Control*>* currentEntries() const;

    MutableConfiguration::Map* configuration = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::array<std::unique_ptr<SliderContainer>, 3> sliders;
    std::array<std::unique_ptr<KnobContainer>, 3> knobs;
    std::unique_ptr<RadioContainer> radio;
    std::unique_ptr<OnOffContainer> onOff;
    std::string mutation{"Volume"};
    std::vector<UIContainer*> all;
    std::vector<VisibleControl> visible;
    std::vector<Parameter*> parameters;
    std::vector<juce::RangedAudioParameter*> hostParameters;
    float hostValue(size_t index) const;

    static constexpr int queueSize = 256;
    juce::AbstractFifo changeFifo{queueSize};
    std::array<Change, queueSize> changes{};
};
