/*
 * Derives each metric on demand from the values init stores and the current window height, so init
 * and setCurrentWindowHeight are the only calls that change what the getters return.
 */
#include "UIMetrics.h"

#include "Korven.h"
#include "UIMetricsOwner.h"

#include <algorithm>

void UIMetrics::init(float windowHeight, bool hasKeyboard, bool hasPageSelector)
{
    // With a 720-pixel window, a page selector and no keyboard, k = 2: header 70, selector 50, and
    // a plug-in ratio of (720 - 70 - 50) / 720, about 0.83.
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

void UIMetrics::setCurrentWindowHeight(float height)
{
    currentWindowHeight = height;
}

float UIMetrics::getCurrentRatio() const
{
    // Divides by the height init stored, or by the 360 default before init.
    return currentWindowHeight / initialWindowHeight;
}

float UIMetrics::getLineWidth() const
{
    return std::max(1.0f, getCurrentRatio() * initialLineWidth * initialPluginRatio);
}

float UIMetrics::getRectLineWidth() const
{
    return 0.5f * getLineWidth();
}

float UIMetrics::getHorizontalMargin() const
{
    return std::max(1.0f, getCurrentRatio() * initialMargin * initialPluginRatio);
}

float UIMetrics::getVerticalMargin() const
{
    return 2.0f * getHorizontalMargin();
}

float UIMetrics::getHeaderHeight() const
{
    return getCurrentRatio() * initialHeaderHeight;
}

float UIMetrics::getPageSelectorHeight() const
{
    return getCurrentRatio() * initialPageSelectorHeight;
}

float UIMetrics::getKeyboardHeight() const
{
    return getCurrentRatio() * initialKeyboardHeight;
}

juce::Font UIMetrics::getValueFont() const
{
    // The base font is fetched once per process; each call only rescales its height.
    static const juce::Font light = Korven::getFontLight();
    return light.withHeight(getCurrentRatio() * initialFontHeight * initialPluginRatio);
}

juce::Font UIMetrics::getTitleFont() const
{
    const auto font = getValueFont();
    return font.withHeight(font.getHeight() * 1.5f);
}

const UIMetrics& UIMetrics::of(const juce::Component* component)
{
    // The walk stops at the first owner, so a nested owner takes precedence over an outer one.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* owner = dynamic_cast<const UIMetricsOwner*>(c))
            return owner->getMetrics();
    return defaults();
}

UIMetrics& UIMetrics::defaults()
{
    static UIMetrics metrics;
    return metrics;
}
