/*
 * Gives drop-down lists their look: the closed combo box paints nothing and leaves its label where
 * it is, while the popup gets a tinted background, one filled row per item and a minimum column
 * count that grows with the item count.
 */
#include "ComboBoxLookAndFeel.h"

juce::Font ComboBoxLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return Korven::getFontLight().withHeight(20.0f);
}

void ComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox&, juce::Label&) {}

void ComboBoxLookAndFeel::drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    // Image mode uses a 46-pixel font, against 22 for text menus.
    return Korven::getFontLight().withHeight(isImageMode ? 46.0f : 22.0f);
}

void ComboBoxLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(Korven::background);
    // The item-colour tint over the plain background fades from alpha 0.25 at the top to 0.05 at
    // the bottom.
    g.setGradientFill(juce::ColourGradient(itemColour.withAlpha(0.25f), 0.0f, 0.0f,
                                           itemColour.withAlpha(0.05f), 0.0f, static_cast<float>(height),
                                           false));
    g.fillRect(0, 0, width, height);
}

juce::Colour ComboBoxLookAndFeel::getMenuItemColour(bool isHighlighted, bool isTicked,
                                                    const juce::Colour* textColour) const
{
    auto c = textColour != nullptr ? *textColour : itemColour;
    // A ticked row keeps its colour; the others are brightened when highlighted and darkened
    // otherwise.
    if (!isTicked)
        c = isHighlighted ? c.brighter(0.2f) : c.darker(1.0f);
    return c.withAlpha(0.7f);
}

void ComboBoxLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                            bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                            const juce::String&, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    g.setColour(getMenuItemColour(isHighlighted, isTicked, textColour));
    g.fillRect(area);
    // An icon fills the row, centred, and replaces the text entirely.
    if (icon != nullptr)
    {
        icon->drawWithin(g, area.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    g.setColour(juce::Colours::white);
    g.setFont(getPopupMenuFont());
    g.drawFittedText(text, area, juce::Justification::centred, 1);
}

void ComboBoxLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setFont(getPopupMenuFont());
    g.setColour(juce::Colours::white);
    g.drawText(sectionName, area, juce::Justification::centredLeft, true);
}

juce::PopupMenu::Options ComboBoxLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box,
                                                                             juce::Label& label)
{
    auto options = LookAndFeel_V4::getOptionsForComboBoxPopupMenu(box, label);
    // For example 45 items give 45 / 20 + 1 = 3 columns at least, while 0 to 19 items give one.
    return options.withMinimumNumColumns(getMinimumColumns(box.getNumItems()));
}
