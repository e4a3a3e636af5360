#pragma once

#include "UI/UIDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// One page of sections in weighted rows; one page of the design's stack is visible at a time.
// Sections of a row must be listed together and rows in increasing order from 0. The page does
// not own its sections.
class Page : public juce::Component
{
public:
    Page(std::vector<UISection> sections, std::string name);

    void resized() override;

    const std::vector<UISection>& getSections() const { return sections; }
    const std::string& getName() const { return name; }
    float getMaxRowWidth() const { return maxRowWidth; }
    float getTotalHeight() const { return totalHeight; }

private:
    std::vector<UISection> sections;
    std::string name;
    float maxRowWidth = 0.0f;
    float totalHeight = 0.0f;
};
