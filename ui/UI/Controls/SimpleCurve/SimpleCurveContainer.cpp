/*
 * Wraps a SimpleCurveView with optional relative/absolute mode buttons and a marker for a
 * published position. Parameter callbacks can arrive off the message thread, so parameterChanged
 * only stores the mode in atomics and raises a pending flag. On each refresh, update() passes the
 * refresh to the view, copies a pending mode into the buttons and reads the position from the
 * engine slots. attach() must run before the marker can move, because it fetches those slots.
 * Button clicks go the other way, through setMode, which writes the mode parameter as a gesture.
 */
#include "SimpleCurveContainer.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"

#include <cmath>

SimpleCurveContainer::SimpleCurveContainer(Parameter* curveParameter, std::string name,
                                           ParameterUI* published, Parameter* mode)
    : UIContainer(curveParameter, std::move(name)), publishedParameter(published), modeParameter(mode),
      view(curveParameter)
{
    // Set up front because update() carries the view's pending amount, the pending mode and the
    // marker.
    needsUpdate = true;
    view.mainColor = mainColor;
    addAndMakeVisible(view);
    look.mainColor = mainColor;
    // Both buttons are always children but are shown only with a mode parameter; clicks don't
    // toggle them, so their state follows only setMode and the parameter.
    for (auto* button : {&relativeButton, &absoluteButton})
    {
        button->setLookAndFeel(&look);
        button->setClickingTogglesState(false);
        addChildComponent(*button);
        button->setVisible(mode != nullptr);
    }
    // A mode default that rounds to nonzero starts in absolute, e.g. 1.0 lights Abs.; without a
    // mode parameter Rel. is lit but hidden.
    const bool absoluteByDefault = mode != nullptr && std::lround(mode->defaultValue) != 0;
    absolute = absoluteByDefault;
    relativeButton.setToggleState(!absoluteByDefault, juce::dontSendNotification);
    absoluteButton.setToggleState(absoluteByDefault, juce::dontSendNotification);
    relativeButton.onClick = [this] { setMode(false); };
    absoluteButton.onClick = [this] { setMode(true); };
}

SimpleCurveContainer::~SimpleCurveContainer()
{
    // Clears the buttons' pointer to the member look-and-feel before any member is destroyed.
    relativeButton.setLookAndFeel(nullptr);
    absoluteButton.setLookAndFeel(nullptr);
}

void SimpleCurveContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    // The view binds its own amount parameter but names this container as the listener, so
    // parameterChanged below receives both identifiers.
    view.bind(state, *this);
    if (modeParameter != nullptr)
        modeBinding.bind(state, modeParameter->name, *this, true);
    // Only an engine that publishes the position moves the marker; without that slot it reads 0
    // for ever, so the marker stays off.
    slots = publishedValues(publishedParameter);
}

void SimpleCurveContainer::parameterChanged(const juce::String& parameterID, float newValue)
{
    // The mode is handled here and not passed on; the value is stored before the flag is released,
    // so update() sees the new mode once it sees the flag.
    if (modeParameter != nullptr && parameterID == modeParameter->name.c_str())
    {
        absolute.store(std::lround(newValue) != 0);
        modePending.store(true, std::memory_order_release);
        return;
    }
    view.parameterChanged(parameterID, newValue);
}

void SimpleCurveContainer::update()
{
    view.update();
    // exchange clears the flag as it reads it, so several changes between refreshes update the
    // buttons once.
    if (modePending.exchange(false, std::memory_order_acquire))
    {
        relativeButton.setToggleState(!absolute.load(), juce::dontSendNotification);
        absoluteButton.setToggleState(absolute.load(), juce::dontSendNotification);
    }
    // Called every refresh; setMarker ignores an unchanged value, so a still position costs no
    // repaint.
    if (slots != nullptr)
        view.setMarker(slots->getValueSlot(static_cast<unsigned long>(publishedParameter->index)));
}

void SimpleCurveContainer::setMode(bool toAbsolute)
{
    // The transaction opens before the write so the click is its own undo step; the buttons change
    // at once rather than waiting for the parameter callback.
    modeBinding.beginUndoTransaction();
    absolute.store(toAbsolute);
    relativeButton.setToggleState(!toAbsolute, juce::dontSendNotification);
    absoluteButton.setToggleState(toAbsolute, juce::dontSendNotification);
    modeBinding.writeAsGesture(toAbsolute ? 1.0f : 0.0f);
}

void SimpleCurveContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view.mainColor = colour;
    look.mainColor = colour;
    repaint();
}

void SimpleCurveContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view.isGrey = grey;
    look.isGrey = grey;
    view.repaint();
    relativeButton.repaint();
    absoluteButton.repaint();
}

void SimpleCurveContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin() + labelHeight;
    const float width = static_cast<float>(getWidth()) - left - getRightMargin();
    float height = static_cast<float>(getHeight()) - top - getBottomMargin();
    if (modeParameter != nullptr)
    {
        // The buttons take a row 1.3 value-font heights tall plus a gap under the curve, split
        // into halves with a gap between: width 200 and gap 8 give two 96 px buttons, the second
        // at left + 104.
        const float buttonHeight = UIMetrics::of(this).getValueFont().getHeight() * 1.3f;
        const float gap = UIMetrics::of(this).getHorizontalMargin();
        height -= buttonHeight + gap;
        const float half = (width - gap) * 0.5f;
        relativeButton.setBounds(
            juce::Rectangle<float>(left, top + height + gap, half, buttonHeight).toNearestInt());
        absoluteButton.setBounds(
            juce::Rectangle<float>(left + half + gap, top + height + gap, half, buttonHeight).toNearestInt());
    }
    // Height goes negative when the buttons don't fit; it is clamped so the view gets empty
    // bounds.
    view.setBounds(juce::Rectangle<float>(left, top, width, std::max(0.0f, height)).toNearestInt());
}
