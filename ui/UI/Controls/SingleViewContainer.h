#pragma once

#include "UI/Controls/UIContainer.h"

#include <string>

// A container that shows one view in its content area, below the title: the view takes the
// container's content bounds, colour and grey state. Anything else (a background behind the
// view, say) is the subclass's to add and place.
class SingleViewContainer : public UIContainer
{
public:
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

protected:
    SingleViewContainer(ParameterBase* shownParameter, std::string containerTitle);

    // Adds `view` (a member of the subclass, so called from its constructor) as the shown view,
    // in the container's colour.
    void showView(UIView& view);

private:
    UIView* shownView = nullptr;
};
