/*
 * Paints the preset bar's buttons as rounded rectangles in the colours set on each button, with
 * Oswald Light fonts sized from the component's height.
 */
#include "PresetButtonLookAndFeel.h"

#include "CommonLookAndFeel.h"

#include <algorithm>

juce::Font PresetButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return Korven::getFontLight().withHeight(0.7f * static_cast<float>(buttonHeight));
}

juce::Font PresetButtonLookAndFeel::getLabelFont(juce::Label& label)
{
    // The label font height is 80% of the label height cut to a whole number, e.g. 0.8 * 23 = 18.4
    // gives 18.
    return Korven::getFontLight().withHeight(static_cast<float>(static_cast<int>(0.8f * label.getHeight())));
}

void PresetButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                   const juce::Colour&, bool highlighted, bool down)
{
    auto fill = button.findColour(juce::TextButton::buttonColourId);
    if (down)
        fill = button.findColour(juce::TextButton::buttonOnColourId);
    else if (highlighted)
        fill = fill.brighter(0.08f);
    const auto bounds = button.getLocalBounds().toFloat();
    // Integer division rounds the corner radius down, e.g. a 30-pixel button gets 7; the outline
    // is darkened when the button is disabled.
    const float corner = static_cast<float>(button.getHeight() / 4);
    g.setColour(fill);
    g.fillRoundedRectangle(bounds, corner);
    auto outline = button.findColour(juce::TextButton::textColourOnId);
    if (!button.isEnabled())
        outline = outline.darker(0.4f);
    g.setColour(outline);
    g.drawRoundedRectangle(bounds, corner, 2.0f);
}

void PresetButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                               bool highlighted, bool)
{
    auto fill = button.getToggleState() ? button.findColour(juce::TextButton::buttonOnColourId)
                                        : button.findColour(juce::TextButton::buttonColourId);
    if (highlighted)
        fill = fill.brighter(0.08f);
    const int w = button.getWidth();
    const int h = button.getHeight();
    // The box is inset 2 pixels on each side and 1 at top and bottom; below 5 pixels of width or 3
    // of height that dimension becomes zero instead of negative.
    const juce::Rectangle<int> box(2, 1, w < 5 ? 0 : w - 4, h < 3 ? 0 : h - 2);
    // A radius of half the box height gives fully round ends.
    const float corner = static_cast<float>(box.getHeight() / 2);
    g.setColour(fill);
    g.fillRoundedRectangle(box.toFloat(), corner);
    const auto highlight = button.findColour(juce::TextButton::textColourOnId);
    // The outline is skipped when textColourOnId resolves to juce::Colour(), the default
    // transparent black.
    if (highlight != juce::Colour())
    {
        g.setColour(highlight);
        g.drawRoundedRectangle(box.toFloat(), corner, 0.04f * static_cast<float>(box.getHeight()));
    }
    auto font = UIMetrics::of(&button).getValueFont();
    // The window's value font is shrunk only when it would exceed 80% of the box height.
    font = font.withHeight(std::min(font.getHeight(), 0.8f * static_cast<float>(box.getHeight())));
    g.setFont(font);
    g.setColour(juce::Colours::white);
    g.drawFittedText(button.getButtonText(), box, juce::Justification::centred, 2);
}

juce::Typeface::Ptr PresetButtonLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return (font.isBold() ? Korven::getFontBold() : Korven::getFontLight()).getTypefacePtr();
    return LookAndFeel_V4::getTypefaceForFont(font);
}
