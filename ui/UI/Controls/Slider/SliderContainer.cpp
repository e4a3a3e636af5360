/*
 * Builds a slider, reversed or not, drawn by the member look-and-feel and tied to its parameter by
 * a SliderAttachment made in attach(). When the engine has a value slot for the parameter,
 * update() copies the modulated value into the look on each refresh and repaints only on change.
 * Knob subclasses switch the slider style after the base constructor, and resized() reads that
 * style to drop the margins.
 */
#include "SliderContainer.h"

#include "Common/Parameters/Parameter.h"

SliderContainer::SliderContainer(Parameter* sliderParameter, std::string name, bool reversed,
                                 std::vector<std::string> labels)
    : UIContainer(sliderParameter, std::move(name))
{
    if (reversed)
        slider = std::make_unique<ReverseSlider>();
    else
        slider = std::make_unique<CustomSlider>();
    slider->setSliderStyle(juce::Slider::LinearVertical);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 78, 30);
    look.mainColor = mainColor;
    slider->setLookAndFeel(&look);
    addAndMakeVisible(*slider);
    look.labels = std::move(labels);
    look.parameter = sliderParameter;
}

SliderContainer::~SliderContainer()
{
    // Teardown order: the slider lets go of look, the attachment goes while the slider it listens
    // to still exists, then the slider goes.
    slider->setLookAndFeel(nullptr);
    attachment.reset();
    slider.reset();
}

void SliderContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    // Without a parameter there is no identifier, so no attachment and no modulation feedback.
    if (parameter == nullptr)
        return;
    attachment.reset(); // the old one lets go of the slider before the new one takes it
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        state, parameter->name, *slider);

    slots = publishedValues(parameter);
    if (slots != nullptr)
        needsUpdate = true;
}

void SliderContainer::update()
{
    if (slots == nullptr || parameter == nullptr)
        return;
    const auto index = static_cast<unsigned long>(parameter->index);
    // A parameter without a slot shows no modulation, and nothing is changed.
    if (!slots->hasValueSlot(index))
        return;
    const float value = slots->getValueSlot(index);
    // Any difference counts, NaN included (NaN never compares equal).
    if (hasShownModulation && value == lastModulationValue)
        return;
    // The first value read is always shown, even if it equals the initial 0.
    hasShownModulation = true;
    lastModulationValue = value;
    look.setModulatedValue(value, slots->getChangeFlag(index));
    repaint();
}

void SliderContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    look.mainColor = mainColor;
    repaint();
}

void SliderContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    look.isGrey = grey;
    // A grey control shows no modulation: rebuild the paths.
    look.setModulatedValue(look.modulatedValue, look.isModulated);
    repaint();
}

void SliderContainer::resized()
{
    UIContainer::resized();
    // Knobs fill the whole container, apart from the label height at the top.
    const bool knob = slider->getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag;
    const float left = knob ? 0.0f : getLeftMargin();
    const float right = knob ? 0.0f : getRightMargin();
    const float top = knob ? 0.0f : getTopMargin();
    const float bottom = knob ? 0.0f : getBottomMargin();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    int innerWidth = static_cast<int>(w - left - right);
    // Narrows the slider by the label height less 6 px, e.g. an inner width of 60 with a 20 px
    // label gives 46.
    if (forceAdapt)
        innerWidth = static_cast<int>(static_cast<float>(innerWidth) - labelHeight + 6.0f);
    // Centred; (100 - 46) / 2 puts it at x = 27, and an odd remainder leaves the spare pixel on
    // the right.
    const int x = (getWidth() - innerWidth) / 2;
    const int y = static_cast<int>(labelHeight + top);
    const int height = static_cast<int>(static_cast<float>(static_cast<int>(h - top - bottom)) - labelHeight);
    slider->setBounds(x, y, innerWidth, height);
}

void SliderContainer::setForceAdapt(bool adapt)
{
    forceAdapt = adapt;
    // The width depends on the flag, so the layout is redone at once.
    resized();
}

void SliderContainer::setIsHorizontal(bool horizontal)
{
    // Sets a linear style even on a knob, after which resized() gives it margins again.
    slider->setSliderStyle(horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    resized();
}

void SliderContainer::setValueText(juce::String text)
{
    look.valueText = std::move(text);
    repaint();
}

KnobContainer::KnobContainer(Parameter* knobParameter, std::string name, bool reversed,
                             std::vector<std::string> labels)
    : SliderContainer(knobParameter, std::move(name), reversed, std::move(labels))
{
    // Set after the base constructor, so the base's layout is redone with the rotary style once
    // resized() next runs.
    slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
}

WaveformKnobContainer::WaveformKnobContainer(Parameter* knobParameter, std::string name, bool reversed,
                                             std::string imageName)
    : KnobContainer(knobParameter, std::move(name), reversed, {})
{
    look.isImage = true;
    look.imageName = std::move(imageName);
    slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
}
