#pragma once

#include "Korven.h"
#include "UIMetrics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

class Parameter;

// The base of every look of the interface.
//
// Its static metrics are the process-wide defaults of UIMetrics: the metrics of components that
// are not inside an editor window. Each window keeps metrics of its own (see UIMetrics), which
// the controls and looks read through UIMetrics::of(component).
//
// Message thread only (the fonts are built by thread-safe statics).
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CommonLookAndFeel();
    ~CommonLookAndFeel() override = default;

    // --- process-wide default metrics (UIMetrics::defaults()) ---

    static void initValues(float windowHeight, bool hasKeyboard, bool hasPageSelector);
    static void setCurrentWindowHeight(float height);
    static float getCurrentRatio();
    static float getLineWidth();
    static float getRectLineWidth();
    static float getHorizontalMargin();
    static float getVerticalMargin();
    static float getHeaderHeight();
    static float getPageSelectorHeight();
    static float getKeyboardHeight();
    static juce::Font getValueFont();
    static juce::Font getTitleFont();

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
