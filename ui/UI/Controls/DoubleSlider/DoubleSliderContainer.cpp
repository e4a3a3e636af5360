/*
 * Frames a DoubleSliderView as a bar under the title. The container is the value-tree listener for
 * both split points and passes changes, refreshes, colour changes and grey state to the view.
 * Because the view takes no mouse clicks itself, the container converts left-button presses and
 * drags into view coordinates and feeds them to processEvent, and it sends every release there.
 */
#include "DoubleSliderContainer.h"

#include "Common/Parameters/Parameter.h"

DoubleSliderContainer::DoubleSliderContainer(Parameter* main, Parameter* second,
                                             std::vector<juce::Colour> colours, std::string name)
    : UIContainer(main, std::move(name)), view(main, second, std::move(colours))
{
    view.mainColor = mainColor;
    // The container takes the view's mouse events, so that the right button reaches the base.
    view.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(view);
    needsUpdate = true;
}

void DoubleSliderContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    view.bind(state, *this);
}

void DoubleSliderContainer::parameterChanged(const juce::String& parameterID, float newValue)
{
    view.parameterChanged(parameterID, newValue);
}

void DoubleSliderContainer::update()
{
    view.update();
}

void DoubleSliderContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view.mainColor = colour;
}

void DoubleSliderContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view.isGrey = grey;
    view.repaint();
}

void DoubleSliderContainer::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
    {
        // Other buttons, such as a right press, get the base container's handling instead of
        // grabbing a point.
        UIContainer::mouseDown(event);
        return;
    }
    // The event arrives in container coordinates, so it is made relative to the view before its x
    // is read.
    view.processEvent(DoubleSliderView::Event::press, event.getEventRelativeTo(&view).position.x);
}

void DoubleSliderContainer::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
        view.processEvent(DoubleSliderView::Event::drag, event.getEventRelativeTo(&view).position.x);
}

void DoubleSliderContainer::mouseUp(const juce::MouseEvent& event)
{
    // A release is sent for any button. The view ignores it when nothing was grabbed.
    view.processEvent(DoubleSliderView::Event::release, event.getEventRelativeTo(&view).position.x);
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const float width = static_cast<float>(getWidth()) - left - getRightMargin();
    const float height = static_cast<float>(getHeight()) - labelHeight - top - getBottomMargin();
    // A bar, not a field: at most a value font and a half tall, centred under the title.
    const float barHeight = std::min(height, UIMetrics::of(this).getValueFont().getHeight() * 1.6f);
    // The bar is capped at 1.6 value-font heights and centred vertically in the free space. For
    // example, with 60 pixels free and a 15-pixel font, the bar is 24 tall with 18 above it.
    view.setBounds(static_cast<int>(left), static_cast<int>(top + labelHeight + (height - barHeight) * 0.5f),
                   static_cast<int>(width), static_cast<int>(barHeight));
}
