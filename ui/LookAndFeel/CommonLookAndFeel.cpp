/*
 * Sets the popup background every look shares and forwards the static metric calls to
 * UIMetrics::defaults(), the process-wide metrics used outside editor windows.
 */
#include "CommonLookAndFeel.h"

#include "Common/Parameters/Parameter.h"

CommonLookAndFeel::CommonLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, Korven::background);
}

void CommonLookAndFeel::initValues(float windowHeight, bool hasKeyboard, bool hasPageSelector)
{
    // Each static call here only reads or changes UIMetrics::defaults(), never a window's own
    // metrics.
    UIMetrics::defaults().init(windowHeight, hasKeyboard, hasPageSelector);
}

void CommonLookAndFeel::setCurrentWindowHeight(float height)
{
    UIMetrics::defaults().setCurrentWindowHeight(height);
}

float CommonLookAndFeel::getCurrentRatio()
{
    return UIMetrics::defaults().getCurrentRatio();
}

float CommonLookAndFeel::getLineWidth()
{
    return UIMetrics::defaults().getLineWidth();
}

float CommonLookAndFeel::getRectLineWidth()
{
    return UIMetrics::defaults().getRectLineWidth();
}

float CommonLookAndFeel::getHorizontalMargin()
{
    return UIMetrics::defaults().getHorizontalMargin();
}

float CommonLookAndFeel::getVerticalMargin()
{
    return UIMetrics::defaults().getVerticalMargin();
}

float CommonLookAndFeel::getHeaderHeight()
{
    return UIMetrics::defaults().getHeaderHeight();
}

float CommonLookAndFeel::getPageSelectorHeight()
{
    return UIMetrics::defaults().getPageSelectorHeight();
}

float CommonLookAndFeel::getKeyboardHeight()
{
    return UIMetrics::defaults().getKeyboardHeight();
}

juce::Font CommonLookAndFeel::getValueFont()
{
    return UIMetrics::defaults().getValueFont();
}

juce::Font CommonLookAndFeel::getTitleFont()
{
    return UIMetrics::defaults().getTitleFont();
}

std::string CommonLookAndFeel::updateValueText(float value)
{
    // Without a parameter the text is an empty string rather than a formatted number.
    return parameter != nullptr ? parameter->stringFromValue(value) : std::string();
}

juce::Typeface::Ptr CommonLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Only fonts naming the framework's default sans-serif face are swapped for Oswald, Bold when
    // the font is bold and Light otherwise; any other face name goes to LookAndFeel_V4.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return (font.isBold() ? Korven::getFontBold() : Korven::getFontLight()).getTypefacePtr();
    return LookAndFeel_V4::getTypefaceForFont(font);
}
