/*
 * Keeps one pointer to a subclass-owned view and forwards the colour, the grey state and the
 * content area to it; each forwarding step is skipped until showView has run.
 */
#include "SingleViewContainer.h"

#include "UI/Controls/ContentArea.h"

SingleViewContainer::SingleViewContainer(ParameterBase* shownParameter, std::string containerTitle)
    : UIContainer(shownParameter, std::move(containerTitle))
{
}

void SingleViewContainer::showView(UIView& view)
{
    shownView = &view;
    view.mainColor = mainColor;
    addAndMakeVisible(view);
}

void SingleViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    // Before showView there is no view, so only the base state changes.
    if (shownView == nullptr)
        return;
    shownView->mainColor = colour;
    shownView->repaint();
}

void SingleViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    if (shownView == nullptr)
        return;
    shownView->isGrey = grey;
    shownView->repaint();
}

void SingleViewContainer::resized()
{
    UIContainer::resized();
    if (shownView != nullptr)
        shownView->setBounds(contentArea(*this));
}
