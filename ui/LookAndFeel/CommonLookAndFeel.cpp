#include "CommonLookAndFeel.h"

#include "Common/Parameters/Parameter.h"

#include <algorithm>

float CommonLookAndFeel::initialWindowHeight = 360.0f;
float CommonLookAndFeel::currentWindowHeight = 360.0f;
float CommonLookAndFeel::initialLineWidth = 1.5f;
float CommonLookAndFeel::initialFontHeight = 20.0f;
float CommonLookAndFeel::initialMargin = 2.2f;
float CommonLookAndFeel::initialHeaderHeight = 35.0f;
float CommonLookAndFeel::initialPageSelectorHeight = 0.0f;
float CommonLookAndFeel::initialKeyboardHeight = 0.0f;
float CommonLookAndFeel::initialPluginRatio = (360.0f - 35.0f) / 360.0f;

CommonLookAndFeel::CommonLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, Korven::background);
}

void CommonLookAndFeel::initValues(float windowHeight, bool hasKeyboard, bool hasPageSelector)
{
    const float k = windowHeight / 360.0f;
    initialWindowHeight = windowHeight;
    currentWindowHeight = windowHeight;
    initialLineWidth = 1.5f * k;
    initialFontHeight = 20.0f * k;
    initialMargin = 2.2f * k;
    initialHeaderHeight = 35.0f * k;
    initialPageSelectorHeight = hasPageSelector ? 25.0f * k : 0.0f;
    initialKeyboardHeight = hasKeyboard ? 50.0f * k : 0.0f;
    initialPluginRatio =
        (windowHeight - initialHeaderHeight - initialPageSelectorHeight - initialKeyboardHeight) /
        windowHeight;
}

void CommonLookAndFeel::setCurrentWindowHeight(float height)
{
    currentWindowHeight = height;
}

float CommonLookAndFeel::getCurrentRatio()
{
    return currentWindowHeight / initialWindowHeight;
}

float CommonLookAndFeel::getLineWidth()
{
    return std::max(1.0f, getCurrentRatio() * initialLineWidth * initialPluginRatio);
}

float CommonLookAndFeel::getRectLineWidth()
{
    return 0.5f * std::max(1.0f, getCurrentRatio() * initialLineWidth * initialPluginRatio);
}

float CommonLookAndFeel::getHorizontalMargin()
{
    return std::max(1.0f, getCurrentRatio() * initialMargin * initialPluginRatio);
}

float CommonLookAndFeel::getVerticalMargin()
{
    return 2.0f * std::max(1.0f, getCurrentRatio() * initialMargin * initialPluginRatio);
}

float CommonLookAndFeel::getHeaderHeight()
{
    return getCurrentRatio() * initialHeaderHeight;
}

float CommonLookAndFeel::getPageSelectorHeight()
{
    return getCurrentRatio() * initialPageSelectorHeight;
}

float CommonLookAndFeel::getKeyboardHeight()
{
    return getCurrentRatio() * initialKeyboardHeight;
}

juce::Font CommonLookAndFeel::getValueFont()
{
    static const juce::Font light = Korven::getFontLight();
    return light.withHeight(getCurrentRatio() * initialFontHeight * initialPluginRatio);
}

juce::Font CommonLookAndFeel::getTitleFont()
{
    const auto font = getValueFont();
    return font.withHeight(font.getHeight() * 1.5f);
}

std::string CommonLookAndFeel::updateValueText(float value)
{
    return parameter != nullptr ? parameter->stringFromValue(value) : std::string();
}

juce::Typeface::Ptr CommonLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return (font.isBold() ? Korven::getFontBold() : Korven::getFontLight()).getTypefacePtr();
    return LookAndFeel_V4::getTypefaceForFont(font);
}
