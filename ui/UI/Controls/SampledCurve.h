#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The response and shape curves of the graph views: sampled every two pixels across the width
// (at least two segments), y = yAt(t) for t from 0 to 1, drawn at x = t * width.
juce::Path sampledCurve(float width, const std::function<float(float t)>& yAt);

// `curve` closed along the bottom of a width x height view: the area under it, for filling.
juce::Path areaUnderCurve(const juce::Path& curve, float width, float height);
