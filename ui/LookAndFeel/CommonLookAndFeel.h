#pragma once

#include "Korven.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class Parameter;

// The base of every look of the interface, and the home of the scaled metrics.
//
// Metrics are process-wide statics: the editor calls initValues once when a window opens without
// a stored size, and setCurrentWindowHeight on every resize. Every length is then derived from the
// ratio r = current / initial window height at paint or layout time, so the whole interface scales
// with the window height. The plug-in ratio takes the fixed bands (header, page selector, keyboard)
// out of the share the controls scale with; the max(1, ...) floors keep lines and margins at least
// one pixel wide on small windows.
//
// Until initValues runs the metrics are those of a 360-pixel design without page selector or
// keyboard (k = 1).
//
// Message thread only (the fonts are built by thread-safe statics).
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CommonLookAndFeel();
    ~CommonLookAndFeel() override = default;

    // --- metrics (static) ---

    // k = windowHeight / 360: line 1.5k, font 20k, margin 2.2k, header 35k, page selector 25k (or 0),
    // keyboard 50k (or 0). Also resets the current height to windowHeight.
    static void initValues(float windowHeight, bool hasKeyboard, bool hasPageSelector);
    static void setCurrentWindowHeight(float height);
    static float getCurrentRatio();
    static float getLineWidth();
    static float getRectLineWidth();
    // Inset at the top and bottom of sections and containers.
    static float getHorizontalMargin();
    // Inset at the left and right: twice the horizontal margin.
    static float getVerticalMargin();
    static float getHeaderHeight();
    static float getPageSelectorHeight();
    static float getKeyboardHeight();
    // Oswald Light at r * initialFontHeight * initialPluginRatio.
    static juce::Font getValueFont();
    // The value font at 1.5 times its height.
    static juce::Font getTitleFont();

    static float initialWindowHeight;
    static float currentWindowHeight;
    static float initialLineWidth;
    static float initialFontHeight;
    static float initialMargin;
    static float initialHeaderHeight;
    static float initialPageSelectorHeight;
    static float initialKeyboardHeight;
    static float initialPluginRatio;

    // --- per look ---

    // The text the look's parameter gives for a UI value; empty without a parameter.
    std::string updateValueText(float value);

    // Every default font of the framework (labels, menus, buttons without a look of ours) draws in
    // Oswald: Light for plain text, Bold for bold text.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    juce::Colour mainColor = Korven::blue;
    // Gives value texts (not owned; may be null).
    Parameter* parameter = nullptr;
};
