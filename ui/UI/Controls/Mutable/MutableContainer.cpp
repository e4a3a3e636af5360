/*
 * Shows a changing subset of prebuilt controls chosen by the current mutation's entry in the
 * configuration map. The constructor builds three sliders, three knobs, a radio and an on/off
 * switch, all hidden. setMutation rebuilds `visible` from the mutation's entries, titles those
 * controls and stacks them by weight. Host changes go from parameterChanged through the fixed-size
 * queue to update, which hands them to updateValue for display text and greying. Index k is read
 * side by side in `visible`, the entries, `parameters` and `hostParameters`.
 */
#include "MutableContainer.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/OnOff/OnOffContainer.h"
#include "UI/Controls/Radio/RadioContainer.h"
#include "UI/Controls/Slider/SliderContainer.h"

#include <algorithm>

namespace
{
// Returns null past the end, so a short parameter list leaves the later controls unbound.
Parameter* at(const std::vector<Parameter*>& list, size_t i)
{
    return i < list.size() ? list[i] : nullptr;
}
} // namespace

MutableContainer::MutableContainer(std::vector<Parameter*> parameterList, std::string containerTitle)
    : UIContainer(at(parameterList, 0), std::move(containerTitle))
{
    // Sliders and knobs alike are bound to parameters 0 to 2 and titled "1" to "3" until a
    // mutation renames them.
    for (size_t i = 0; i < 3; ++i)
        sliders[i] = std::make_unique<SliderContainer>(at(parameterList, i), std::to_string(i + 1), false,
                                                       std::vector<std::string>{});
    for (size_t i = 0; i < 3; ++i)
        knobs[i] = std::make_unique<KnobContainer>(at(parameterList, i), std::to_string(i + 1), false,
                                                   std::vector<std::string>{});
    // The radio and the on/off switch both use parameter 1; each mutation shows whichever of them
    // it lists.
    radio = std::make_unique<RadioContainer>(at(parameterList, 1), "",
                                             std::vector<std::string>{"Chrom", "Major", "Minor"});
    radio->setNormalised(true);
    onOff = std::make_unique<OnOffContainer>(at(parameterList, 1), "", std::vector<std::string>{"ON", "OFF"});
    // The container draws no title of its own; each shown control carries its entry's title.
    displayTitle = false;
    labelHeight = 0.0f;
    titleLabel.setVisible(false);

    for (auto& s : sliders)
        all.push_back(s.get());
    for (auto& k : knobs)
        all.push_back(k.get());
    all.push_back(radio.get());
    all.push_back(onOff.get());
    // Every control starts hidden, and only setMutation shows the ones a mutation lists.
    for (auto* control : all)
    {
        addAndMakeVisible(*control);
        control->setVisible(false);
        control->setMainColor(mainColor);
    }
    // The list is moved only here, after every at(parameterList, ...) above has read it.
    parameters = std::move(parameterList);
}

MutableContainer::~MutableContainer()
{
    // tree is set only by attach, so a container that was never attached has no listeners to
    // remove.
    if (tree != nullptr)
        for (auto* p : parameters)
            if (p != nullptr)
                tree->removeParameterListener(p->name, this);
}

float MutableContainer::hostValue(size_t index) const
{
    // Callers check the index and null first; the stored 0..1 value is converted to the
    // parameter's plain range.
    auto* host = hostParameters[index];
    return host->convertFrom0to1(host->getValue());
}

void MutableContainer::setConfiguration(MutableConfiguration::Map* newConfiguration)
{
    configuration = newConfiguration;
}

void MutableContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    tree = &state;
    for (auto* control : all)
        control->attach(state);
    hostParameters.clear();
    // One entry per parameter, null where the parameter is null, so hostParameters[i] always pairs
    // with parameters[i].
    for (auto* p : parameters)
    {
        juce::RangedAudioParameter* host = nullptr;
        if (p != nullptr)
        {
            host = state.getParameter(p->name);
            state.addParameterListener(p->name, this);
        }
        hostParameters.push_back(host);
    }
    needsUpdate = true;
}

void MutableContainer::parameterChanged(const juce::String& parameterID, float newValue)
{
    // Only the first parameter with a matching name is handled.
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i] != nullptr && parameterID == juce::String(parameters[i]->name))
        {
            // Producer side of the queue: this listener's thread.
            const auto scope = changeFifo.write(1);
            // A full queue reports a zero-sized block, and the change is simply not stored.
            if (scope.blockSize1 > 0)
                changes[static_cast<size_t>(scope.startIndex1)] = {static_cast<int>(i), newValue};
            // Keeps the host parameter in step with the value heard (no-op when it already holds it).
            if (auto* host = hostParameters.size() > i ? hostParameters[i] : nullptr;
                host != nullptr && hostValue(i) != newValue)
                host->setValueNotifyingHost(host->convertTo0to1(newValue));
            return;
        }
    }
}

void MutableContainer::update()
{
    // Consumer side: the message thread.
    while (changeFifo.getNumReady() > 0)
    {
        Change change{};
        {
            const auto scope = changeFifo.read(1);
            if (scope.blockSize1 > 0)
                change = changes[static_cast<size_t>(scope.startIndex1)];
        }
        updateValue(change.index, change.value);
    }
    for (auto& v : visible)
        v.control->update();
}

std::vector<MutableConfiguration::Control*>* MutableContainer::currentEntries() const
{
    if (configuration == nullptr)
        return nullptr;
    // A mutation name missing from the map gives null, which leaves no controls shown.
    auto it = configuration->find(mutation);
    return it != configuration->end() ? &it->second : nullptr;
}

void MutableContainer::updateValue(int index, float value)
{
    // The index must be valid both in `visible` and in the mutation's entries.
    if (index < 0 || index >= static_cast<int>(visible.size()))
        return;
    auto* entries = currentEntries();
    if (entries == nullptr || index >= static_cast<int>(entries->size()))
        return;
    const auto* entry = (*entries)[static_cast<size_t>(index)];
    float shown = value;
    // Without a converter the 0..1 value is mapped linearly: minimum 20, maximum 200 and value 0.5
    // give 110.
    if (entry->fromNormalised != nullptr)
        entry->fromNormalised(entry->minimum, entry->maximum, &shown, 1);
    else
        shown = entry->minimum + value * (entry->maximum - entry->minimum);
    // The linked control is greyed exactly when this entry's host value is 0, read from the host
    // where it can be, else taken from the value passed in.
    if (entry->linkedControl >= 0 && entry->linkedControl < static_cast<int>(visible.size()))
    {
        const bool hasHost = static_cast<size_t>(index) < hostParameters.size() &&
                             hostParameters[static_cast<size_t>(index)] != nullptr;
        const float current = hasHost ? hostValue(static_cast<size_t>(index)) : value;
        visible[static_cast<size_t>(entry->linkedControl)].control->setIsGrey(current == 0.0f);
    }
    // Only sliders show a value text, with one decimal and the unit, for example "110.0 Hz".
    if (auto* slider = dynamic_cast<SliderContainer*>(visible[static_cast<size_t>(index)].control))
        slider->setValueText(juce::String(shown, 1) + entry->unit);
}

void MutableContainer::updateControls()
{
    // Sliders are taken in the order their entries appear, knobs by their position, and the one
    // radio and one switch wherever they are listed. A fourth slider entry adds nothing.
    visible.clear();
    auto* entries = currentEntries();
    if (entries == nullptr)
        return;
    size_t sliderIndex = 0;
    for (auto* entry : *entries)
    {
        switch (entry->kind)
        {
        case MutableConfiguration::Control::slider:
            if (sliderIndex < sliders.size())
                visible.push_back({sliders[sliderIndex++].get(), entry->width});
            break;
        case MutableConfiguration::Control::knob:
            if (entry->position >= 0 && entry->position < 3)
                visible.push_back({knobs[static_cast<size_t>(entry->position)].get(), entry->width});
            break;
        case MutableConfiguration::Control::onOff:
            visible.push_back({onOff.get(), entry->width});
            break;
        case MutableConfiguration::Control::radio:
            visible.push_back({radio.get(), entry->width});
            break;
        default:
            break;
        }
    }
}

void MutableContainer::setMutation(std::string name)
{
    // Everything is hidden first, so controls of the previous mutation that the new one does not
    // list disappear.
    mutation = std::move(name);
    for (auto* control : all)
        control->setVisible(false);
    updateControls();
    auto* entries = currentEntries();
    for (size_t i = 0; i < visible.size(); ++i)
    {
        auto* control = visible[i].control;
        control->setVisible(true);
        if (entries != nullptr && i < entries->size())
        {
            const auto* entry = (*entries)[i];
            control->setTitle(entry->name);
            if (auto* slider = dynamic_cast<SliderContainer*>(control))
                slider->getSlider().setDoubleClickReturnValue(true, entry->defaultValue);
        }
        // Each shown control starts with its parameter's current host value instead of waiting for
        // the next change.
        if (i < hostParameters.size() && hostParameters[i] != nullptr)
            updateValue(static_cast<int>(i), hostValue(i));
    }
    layOut();
    repaint();
}

juce::Rectangle<int> MutableContainer::boundsOfControl(size_t k) const
{
    // Heights are shared by weight. With weights 1, 2, 1 and a height of 200, control 1 gets y =
    // 50 and a height of 100.
    float total = 0.0f;
    for (const auto& v : visible)
        total += static_cast<float>(v.weight);
    // With no weight, or k out of range, the result is an empty rectangle.
    if (total <= 0.0f || k >= visible.size())
        return {};
    float before = 0.0f;
    for (size_t i = 0; i < k; ++i)
        before += static_cast<float>(visible[i].weight);
    const float h = static_cast<float>(getHeight());
    return {0, static_cast<int>(h * before / total), getWidth(),
            static_cast<int>(h * static_cast<float>(visible[k].weight) / total)};
}

void MutableContainer::layOut()
{
    for (size_t k = 0; k < visible.size(); ++k)
        visible[k].control->setBounds(boundsOfControl(k));
}

void MutableContainer::paint(juce::Graphics&)
{
    // Laying out on every paint keeps the bands in step with size and mutation changes without a
    // resized override.
    layOut();
}

// Uses the same bands as boundsOfControl. With weights 1, 2, 1 and height 200, y = 120 passes 50,
// then 150 > 120, and returns 1. A y at or below the bottom returns -1.
int MutableContainer::controlIndexAt(float y) const
{
    float total = 0.0f;
    for (const auto& v : visible)
        total += static_cast<float>(v.weight);
    if (total <= 0.0f)
        return -1;
    float sum = 0.0f;
    const float h = static_cast<float>(getHeight());
    for (size_t k = 0; k < visible.size(); ++k)
    {
        sum += static_cast<float>(visible[k].weight);
        if (h * sum / total > y)
            return static_cast<int>(k);
    }
    return -1;
}

void MutableContainer::mouseDown(const juce::MouseEvent& event)
{
    // Only right-clicks are handled, and only when a delegate is set.
    if (!event.mods.isRightButtonDown() || delegate == nullptr)
        return;
    const auto local = event.getEventRelativeTo(this);
    const int k = controlIndexAt(local.position.y);
    auto* entries = currentEntries();
    if (k < 0 || entries == nullptr || k >= static_cast<int>(entries->size()))
        return;
    const auto* entry = (*entries)[static_cast<size_t>(k)];
    // The delegate gets the entry's title, range, unit and converters, together with the k-th
    // parameter.
    delegate->onRightClickOnControl({ControlParameter(
        entry->name, at(parameters, static_cast<size_t>(k)), entry->defaultValue, entry->unit, entry->minimum,
        entry->maximum, entry->toNormalised, entry->fromNormalised)});
}

void MutableContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    // Only the currently shown controls are recoloured.
    for (auto& v : visible)
        v.control->setMainColor(mainColor);
}
