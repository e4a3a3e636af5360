/*
 * Builds an envelope control from one list of parameters, the main one first, which drives both
 * the drawn shape and a row of sliders titled from the parameter names. attach binds the sliders
 * and registers every parameter with the watch. update then polls the watch, redraws the shape
 * from the first four normalised values and refreshes any slider that asks for it. Slider
 * right-clicks reach this container through the relay, while mouseDown keeps the container's own
 * handler from firing for presses inside a slider.
 */
#include "ADSRContainer.h"

#include "Common/Parameters/Parameter.h"

#include <cctype>

namespace
{
// The words of a parameter name ("EnvAttack" -> "Env", "Attack").
std::vector<std::string> words(const std::string& name)
{
    std::vector<std::string> result;
    for (char c : name)
    {
        // A new word starts at each upper-case letter and at the first character whatever its
        // case, so "envAttack" gives "env", "Attack".
        if (result.empty() || std::isupper(static_cast<unsigned char>(c)))
            result.emplace_back();
        result.back() += c;
    }
    return result;
}

std::vector<std::string> titlesFor(const std::vector<Parameter*>& parameters)
{
    std::vector<std::vector<std::string>> split;
    for (auto* p : parameters)
        split.push_back(p != nullptr ? words(p->name) : std::vector<std::string>{});
    // The words every name starts with, kept so that no title becomes empty.
    size_t shared = 0;
    // A single parameter keeps its whole name, since with nothing to compare all of its words
    // would count as shared.
    bool same = parameters.size() > 1;
    while (same)
    {
        for (const auto& w : split)
            if (w.size() <= shared + 1 || w[shared] != split[0][shared])
                same = false;
        if (same)
            ++shared;
    }
    std::vector<std::string> titles;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        if (p == nullptr)
        {
            titles.emplace_back();
            continue;
        }
        // Tested on the full name, before the shared words are removed.
        if (p->name.find("Velocity") != std::string::npos)
        {
            titles.emplace_back("VELOCITY");
            continue;
        }
        std::string rest;
        for (size_t k = shared; k < split[i].size(); ++k)
            rest += split[i][k];
        titles.push_back(UIContainer::convertStringForDisplay(rest));
    }
    return titles;
}
} // namespace

ADSRContainer::ADSRContainer(Parameter* main, std::vector<Parameter*> others, std::string name)
    : UIContainer(main, std::move(name))
{
    envelope.push_back(main);
    envelope.insert(envelope.end(), others.begin(), others.end());
    shape.mainColor = mainColor;
    addAndMakeVisible(shape);
    const auto titles = titlesFor(envelope);
    for (size_t i = 0; i < envelope.size(); ++i)
    {
        auto slider =
            std::make_unique<SliderContainer>(envelope[i], titles[i], false, std::vector<std::string>{});
        slider->setUseMargins(false, false);
        slider->setMainColor(mainColor);
        slider->delegate = &relay;
        addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
}

void ADSRContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    for (auto& slider : sliders)
        slider->attach(state);
    watch.watch(state, std::vector<ParameterBase*>(envelope.begin(), envelope.end()));
    // Draws the shape from the attached values now, rather than waiting for the watch to report a
    // change.
    needsUpdate = true;
    valueDidChange();
}

void ADSRContainer::update()
{
    if (watch.takeChange())
        valueDidChange();
    for (auto& slider : sliders)
        if (slider->needsUpdate)
            slider->update();
}

float ADSRContainer::getValueForParameter(size_t i) const
{
    return watch.normalised(i);
}

void ADSRContainer::valueDidChange()
{
    shape.setValues(getValueForParameter(0), getValueForParameter(1), getValueForParameter(2),
                    getValueForParameter(3));
}

void ADSRContainer::mouseDown(const juce::MouseEvent& event)
{
    for (auto& slider : sliders)
        if (event.eventComponent == slider.get() || slider->isParentOf(event.eventComponent))
            return;
    UIContainer::mouseDown(event);
}

void ADSRContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    shape.mainColor = colour;
    shape.repaint();
    for (auto& slider : sliders)
        slider->setMainColor(colour);
}

void ADSRContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    shape.isGrey = grey;
    shape.repaint();
    for (auto& slider : sliders)
        slider->setIsGrey(grey);
}

void ADSRContainer::resized()
{
    UIContainer::resized();
    auto area = juce::Rectangle<float>(getLeftMargin(), labelHeight + getTopMargin(),
                                       static_cast<float>(getWidth()) - getLeftMargin() - getRightMargin(),
                                       static_cast<float>(getHeight()) - labelHeight - getTopMargin() -
                                           getBottomMargin());
    // The shape takes the top 45% of the area below the label and the sliders share the rest in
    // equal widths: a 300 by 200 area with four sliders gives a shape 90 high and sliders 75 wide.
    shape.setBounds(area.removeFromTop(area.getHeight() * 0.45f).toNearestInt());
    if (sliders.empty())
        return;
    const float w = area.getWidth() / static_cast<float>(sliders.size());
    for (auto& slider : sliders)
        slider->setBounds(area.removeFromLeft(w).toNearestInt());
}
