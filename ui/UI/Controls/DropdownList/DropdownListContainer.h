#pragma once

#include "LookAndFeel/ComboBoxLookAndFeel.h"
#include "UI/Controls/DropdownList/CustomArrowButton.h"
#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

class DropdownListContainer;
class Parameter;

// Told when an unbound drop-down list changes its selection.
class DropdownListContainerDelegate
{
public:
    virtual ~DropdownListContainerDelegate() = default;
    virtual void onDropdownSelectionChanged(DropdownListContainer* list, int index, juce::String title) = 0;
};

// A choice shown as its current title (or picture) between "previous" and "next" arrows; a click
// on the title opens the whole list as a menu (UI type 15).
//
// Bound to a Parameter it writes the index into the host parameter; without one (a plain
// ParameterBase, or null) it only tells its delegate. Threads as for OnOffContainer: the pending
// index is an atomic applied by update() on the message thread.
class DropdownListContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Titles: the parameter's texts for every whole value of its range when it has a
    // value-to-text function; else the given titles with a space before every inner capital.
    DropdownListContainer(ParameterBase* parameter, std::string name, std::vector<std::string> titles,
                          std::vector<juce::Colour> colours);
    ~DropdownListContainer() override;

    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    void setIndex(int index);
    int getIndex() const { return currentIndex.load(); }
    void onPreviousClick();
    void onNextClick();
    void onDropdownItemSelected();
    void useArrows(bool use);
    void initWithImages(std::vector<juce::Image> images);
    void setTitles(std::vector<std::string> titles);
    // Grouped titles: a section header per key (in key order), identifiers running on.
    void setTitles(std::map<std::string, std::vector<std::string>> groups);
    void setColors(std::vector<juce::Colour> colours);
    void forceUseMainColor();
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

    // "LowPass" -> "Low Pass".
    static std::string spaceBeforeCapitals(const std::string& title);

    const juce::StringArray& getTitles() const { return titles; }
    juce::Label& getLabel() { return label; }
    juce::ComboBox& getComboBox() { return comboBox; }
    CustomArrowButton& getPreviousArrow() { return previousArrow; }
    CustomArrowButton& getNextArrow() { return nextArrow; }
    ComboBoxLookAndFeel& getLook() { return look; }

    DropdownListContainerDelegate* selectionDelegate = nullptr;

private:
    void rebuildMenu();
    // The arrows: one entry back (-1) or on (+1), wrapping at either end.
    void stepBy(int direction);
    juce::Colour effectiveColour() const;

    Parameter* boundParameter = nullptr;
    bool arrows = true;
    bool useItemColours = false;
    bool forceMainColour = false;
    ComboBoxLookAndFeel look;
    juce::StringArray titles;
    std::vector<juce::Colour> itemColours;
    std::vector<juce::Image> images;
    std::atomic<int> currentIndex{0};
    std::atomic<bool> pending{false};
    juce::Label label;
    juce::ImageComponent imageComponent;
    juce::ComboBox comboBox;
    CustomArrowButton previousArrow;
    CustomArrowButton nextArrow;
    ParameterBinding binding;
};
