#pragma once

#include "LookAndFeel/CommonLookAndFeel.h"
#include "UI/UIDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

class UIContainer;

// A titled group of controls laid out in weighted columns of weighted slots. Created by the
// design; the editor adds the containers (addControl) and then calls initControls once.
//
// Layout: the content area is the bounds less the margins (the vertical margin left and right,
// the horizontal margin top and bottom); the title takes 1.1 title-font heights (0 with
// hideTitle); columns share the width by their weights, slots the remaining height by row units,
// the tallest column defining the unit. Controls overlap their neighbours by up to one pixel
// rather than leaving gaps.
class Section : public juce::Component
{
public:
    // siblings: per id, ids whose containers share that slot (hidden at start, shown by others).
    Section(std::vector<UIColumn> columns, std::string title, juce::Colour colour,
            std::map<int, std::vector<int>> siblings = {}, bool hideTitle = false,
            bool drawBackground = true);

    void initTitle();
    int getColumnCount() const { return static_cast<int>(columns.size()); }
    // Every slot id, column by column, top to bottom.
    std::vector<int> getParams() const;
    // Every id listed as a sibling, in key order and list order.
    std::vector<int> getSiblings() const;
    bool containsParam(int id) const;
    // Adds the container as a visible child under the id (not owned).
    void addControl(int id, UIContainer* container);
    // Gives every placed container (and its siblings, which are hidden) the section colour.
    void initControls();
    // Recolours the section and its containers, except those under the ids in `except`.
    void setColor(juce::Colour newColour, std::vector<int> except);
    juce::Colour getColour() const { return colour; }

    void resized() override;
    void displayTitle();
    // Throws std::out_of_range when a slot id has no container.
    void displayControls();
    void paint(juce::Graphics& g) override;

    const juce::Rectangle<int>& getContentArea() const { return contentArea; }
    float getTitleHeight() const { return titleHeight; }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    UIContainer* getControl(int id) const;

private:
    // Gives the slots' containers and their siblings the section colour, skipping the slots under
    // the ids in `except`; hides the siblings when asked (only the first of a group shows).
    void colourControls(const std::vector<int>& except, bool hideSiblings);

    juce::Colour colour;
    std::string title;
    std::vector<UIColumn> columns;
    juce::Label titleLabel;
    juce::Rectangle<int> contentArea;
    float titleHeight = 0.0f;
    std::map<int, UIContainer*> controls;
    std::map<int, std::vector<int>> siblings;
    bool hideTitle;
    bool drawBackground;
};
