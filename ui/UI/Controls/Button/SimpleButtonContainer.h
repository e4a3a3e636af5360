#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "UI/Controls/Button/LeftClickButton.h"
#include "UI/Controls/UIContainer.h"

#include <string>

class Parameter;

// Told when a SimpleButtonContainer's button is clicked.
class SimpleButtonContainerDelegate
{
public:
    virtual ~SimpleButtonContainerDelegate() = default;
    virtual void onSimpleButtonClicked(juce::Button* button) = 0;
};

// A plain text button (UI type 7) that fills the container inside its margins, without a title.
// It is not bound to its parameter: a click only reaches the delegate.
class SimpleButtonContainer : public UIContainer
{
public:
    SimpleButtonContainer(Parameter* parameter, std::string name);
    ~SimpleButtonContainer() override;

    void attach(juce::AudioProcessorValueTreeState&) override {}
    // Only the button's background colour (the container's own main colour is not stored).
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void buttonClicked(juce::Button* clicked);
    void resized() override;

    juce::TextButton& getButton() { return button; }

    SimpleButtonContainerDelegate* buttonDelegate = nullptr;

private:
    ButtonLookAndFeel look;
    LeftClickButton<juce::TextButton> button;
};
