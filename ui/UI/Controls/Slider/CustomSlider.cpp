#include "CustomSlider.h"

void CustomSlider::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDown(event);
}

void CustomSlider::mouseDrag(const juce::MouseEvent& event)
{
    // A drag that started with the right button has no slider drag behind it; keep it that way.
    if (event.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDrag(event);
}

double ReverseSlider::proportionOfLengthToValue(double proportion)
{
    return CustomSlider::proportionOfLengthToValue(1.0 - proportion);
}

double ReverseSlider::valueToProportionOfLength(double value)
{
    return 1.0 - CustomSlider::valueToProportionOfLength(value);
}
