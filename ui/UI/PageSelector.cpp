/*
 * Builds one radio toggle per page name, all drawn with one shared look, and reports the chosen
 * page index to the delegate. init adds the buttons and lays them out in a single row.
 */
#include "PageSelector.h"

PageSelector::PageSelector(PageSelectorDelegate* selectorDelegate) : delegate(selectorDelegate)
{
    look.useCustomColours = true;
    look.onTextColour = Korven::background;
    look.offTextColour = juce::Colours::white;
    look.onBackgroundColour = Korven::white;
    look.offBackgroundColour = Korven::blue;
    look.drawOutline = false;
    look.useGradient = true;
    look.useProportionalFont = true;
}

PageSelector::~PageSelector()
{
    // look is declared after buttons and so is destroyed first; detaching it here keeps the
    // buttons from pointing at it.
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
}

void PageSelector::init(std::vector<std::string> names, int selected)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto button = std::make_unique<juce::ToggleButton>(juce::String(names[i]));
        button->setLookAndFeel(&look);
        // All buttons share group 1, so switching one on switches the others off.
        button->setRadioGroupId(1);
        button->setClickingTogglesState(true);
        const int index = static_cast<int>(i);
        auto* raw = button.get();
        // JUCE sends a click to the radio button that the group switches off, too: only the
        // button that ends up on selects its page.
        button->onClick = [this, index, raw]
        {
            if (delegate != nullptr && raw->getToggleState())
                delegate->onPageSelected(index);
        };
        addAndMakeVisible(*button);
        if (index == selected)
            button->setToggleState(true, juce::dontSendNotification);
        buttons.push_back(std::move(button));
    }
    resized();
}

// Only forwards to the delegate; no button's toggle state changes here.
void PageSelector::updateState(int index)
{
    if (delegate != nullptr)
        delegate->onPageSelected(index);
}

void PageSelector::resized()
{
    const int n = static_cast<int>(buttons.size());
    if (n == 0)
        return;
    const auto b = getLocalBounds();
    const int w = b.getWidth();
    const int h = b.getHeight();
    // Leaves a one-pixel border on each side, and below 3 pixels the size is 0. Width 302 with
    // three buttons gives 100 each at x 1, 101 and 201; height 30 gives 28.
    const float buttonWidth = static_cast<float>(w < 3 ? 0 : w - 2) / static_cast<float>(n);
    const int height = h < 3 ? 0 : h - 2;
    for (int i = 0; i < n; ++i)
        buttons[static_cast<size_t>(i)]->setBounds(
            static_cast<int>(static_cast<float>(b.getX()) + 1.0f + static_cast<float>(i) * buttonWidth),
            b.getY() + 1, static_cast<int>(buttonWidth), height);
}
