#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

// Told which page the user picked.
class PageSelectorDelegate
{
public:
    virtual ~PageSelectorDelegate() = default;
    virtual void onPageSelected(int index) = 0;
};

// A row of radio buttons, one per page, for designs with two or more pages.
class PageSelector : public juce::Component
{
public:
    explicit PageSelector(PageSelectorDelegate* delegate);
    ~PageSelector() override;

    // One button per name; `selected` is switched on without notification.
    void init(std::vector<std::string> names, int selected);
    void updateState(int index);
    void resized() override;

    int getButtonCount() const { return static_cast<int>(buttons.size()); }
    juce::ToggleButton& getButton(int index) { return *buttons[static_cast<size_t>(index)]; }
    ButtonLookAndFeel& getLook() { return look; }

private:
    PageSelectorDelegate* delegate;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    ButtonLookAndFeel look;
};
