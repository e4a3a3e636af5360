#pragma once

#include "UI/Controls/UIContainer.h"

// The screen of a sample view: a dark panel with a centre line, or a hint when empty; a note
// (why a file was not loaded) along its lower edge when there is one.
class SampleWindow : public UIView
{
public:
    void paint(juce::Graphics& g) override;

    bool isEmpty = true;
    juce::String message;
};
