#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scaled metrics of one editor window: line widths, margins, font heights and the heights of
// the fixed bands (header, page selector, keyboard), all derived from the ratio
// r = current / initial window height at paint or layout time, so that the interface scales with
// the window height. The plug-in ratio takes the fixed bands out of the share the controls scale
// with; the max(1, ...) floors keep lines and margins at least one pixel wide on small windows.
//
// Every editor owns its metrics, so that two instances of the plug-in with windows of different
// sizes lay out and draw each at its own scale. A component finds the metrics of the window it is
// in with of(); components outside any window (and code that has no component to ask with) use
// the process-wide defaults.
//
// Until init runs the metrics are those of a 360-pixel design without page selector or keyboard
// (k = 1). Message thread only (the font is built by a thread-safe static).
class UIMetrics
{
public:
    // k = windowHeight / 360: line 1.5k, font 20k, margin 2.2k, header 35k, page selector 25k (or 0),
    // keyboard 50k (or 0). Also resets the current height to windowHeight.
    void init(float windowHeight, bool hasKeyboard, bool hasPageSelector);
    void setCurrentWindowHeight(float height);

    float getCurrentRatio() const;
    float getLineWidth() const;
    float getRectLineWidth() const;
    // Inset at the top and bottom of sections and containers.
    float getHorizontalMargin() const;
    // Inset at the left and right: twice the horizontal margin.
    float getVerticalMargin() const;
    float getHeaderHeight() const;
    float getPageSelectorHeight() const;
    float getKeyboardHeight() const;
    // Oswald Light at r * initialFontHeight * initialPluginRatio.
    juce::Font getValueFont() const;
    // The value font at 1.5 times its height.
    juce::Font getTitleFont() const;

    // The metrics of the nearest UIMetricsOwner among the component and its parents; the defaults
    // when there is none (or no component).
    static const UIMetrics& of(const juce::Component* component);
    // The process-wide metrics, for whatever is not inside an owner.
    static UIMetrics& defaults();

    float initialWindowHeight = 360.0f;
    float currentWindowHeight = 360.0f;
    float initialLineWidth = 1.5f;
    float initialFontHeight = 20.0f;
    float initialMargin = 2.2f;
    float initialHeaderHeight = 35.0f;
    float initialPageSelectorHeight = 0.0f;
    float initialKeyboardHeight = 0.0f;
    float initialPluginRatio = (360.0f - 35.0f) / 360.0f;
};
