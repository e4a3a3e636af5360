#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A framework button that reacts to the left mouse button only.
//
// JUCE's buttons click on a press and release of any mouse button. Inside a control container the
// right button belongs to the container, which opens the value panel (it listens to the mouse
// events of its children); a button that also clicked would change the parameter behind the
// panel's back and record an undo step of its own. So right-button presses, drags and releases
// stop here, as they do in CustomSlider.
template <typename ButtonType> class LeftClickButton : public ButtonType
{
public:
    using ButtonType::ButtonType;

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
            ButtonType::mouseDown(event);
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
            ButtonType::mouseDrag(event);
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        if (!event.mods.isRightButtonDown())
            ButtonType::mouseUp(event);
    }
};
