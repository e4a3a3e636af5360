#pragma once

#include "CommonLookAndFeel.h"

// Draws the popup menus of drop-down lists. The combo box itself draws nothing (its container
// shows the current item with a label or an image); the menu is a dark panel tinted with the item
// colour, one coloured row per item, the current one in its own colour, the others darker and the
// highlighted one brighter.
class ComboBoxLookAndFeel : public CommonLookAndFeel
{
public:
    ComboBoxLookAndFeel() = default;

    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) override;

    // The fill of one menu row: the item's own colour (or the item colour), darker when not current
    // and brighter when highlighted, at alpha 0.7.
    juce::Colour getMenuItemColour(bool isHighlighted, bool isTicked, const juce::Colour* textColour) const;
    // At least items / 20 + 1 columns, so that a column holds about 20 items at most.
    static int getMinimumColumns(int itemCount) { return itemCount / 20 + 1; }

    bool isGrey = false;
    juce::Colour itemColour = Korven::blue;
    bool isImageMode = false;
};
