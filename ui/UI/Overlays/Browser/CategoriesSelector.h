#pragma once

#include "LookAndFeel/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Told the whole selection after every tag click.
class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;
    virtual void onSelectedCategoriesChanged(std::vector<juce::String> categories) = 0;
};

// A row (or rows) of category tags. Clicking a tag toggles it in the selection, which is kept in
// lower case; highlighting outlines the tags of the current preset without selecting them.
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector() = default;
    ~CategoriesSelector() override;

    void setDelegate(CategoriesSelectorDelegate* newDelegate) { delegate = newDelegate; }
    // One toggle per category, labelled in upper case, replacing any earlier tags.
    void setCategories(std::vector<juce::String> categories);
    // Switches on exactly the tags whose lower-cased text is listed (no notification).
    void selectCategories(std::vector<juce::String> categories);
    void highlightCategories(std::vector<juce::String> categories);
    void updateToggleState(juce::String category, juce::ToggleButton* button);
    void setSingleRow(bool single) { singleRow = single; }

    const std::vector<juce::String>& getSelectedCategories() const { return selectedCategories; }
    int getTagCount() const { return static_cast<int>(buttons.size()); }
    juce::ToggleButton& getTag(int index) { return *buttons.at(static_cast<size_t>(index)); }

    void resized() override;

private:
    CategoriesSelectorDelegate* delegate = nullptr;
    std::vector<juce::String> selectedCategories;
    bool singleRow = false;
    PresetButtonLookAndFeel look;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    juce::Rectangle<int> lastBounds;
};
