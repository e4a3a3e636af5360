#pragma once

#include "UI/Controls/OnOff/OnOffContainer.h"
#include "UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

// A grid of on/off switches under one title. The switches have no title and no margins of their
// own; the grid takes the container's margins, and each switch is inset by half the horizontal
// margin in its cell.
//
// Layout: n = the visible button count (all switches when it is 0); c = min(columns, n) columns
// and ceil(n / c) rows; switch k sits in column k mod c, row k div c; switches beyond n are
// hidden.
class OnOffGroupContainerBase : public UIContainer
{
public:
    OnOffGroupContainerBase(ParameterBase* parameter, std::string name);

    void setColumnsCount(unsigned long columns);
    void setVisibleButtonCount(unsigned long count);
    // Entry i goes to switch i's texts.
    void setStringValues(std::vector<std::vector<std::string>> values);
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

    size_t getSwitchCount() const { return switches.size(); }
    OnOffContainer& getSwitch(size_t index) { return *switches.at(index); }

protected:
    // Takes the switch, strips its title and margins, and shows it.
    void addSwitch(std::unique_ptr<OnOffContainer> onOff);

    std::vector<std::unique_ptr<OnOffContainer>> switches;
    unsigned long columnsCount = 4;
    unsigned long visibleButtonCount = 0;
};
