/*
 * Builds a path by sampling a function of t in 0..1 about every two pixels across a width, and
 * closes such a path down to a height to make a fillable area.
 */
#include "SampledCurve.h"

#include <algorithm>

juce::Path sampledCurve(float width, const std::function<float(float t)>& yAt)
{
    juce::Path curve;
    // At least two segments; width 100 gives 50 steps and 51 points.
    const int steps = std::max(2, static_cast<int>(width / 2.0f));
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float y = yAt(t);
        if (i == 0)
            curve.startNewSubPath(0.0f, y);
        else
            curve.lineTo(t * width, y);
    }
    return curve;
}

juce::Path areaUnderCurve(const juce::Path& curve, float width, float height)
{
    juce::Path area(curve);
    // The curve from sampledCurve ends at x = width, so these lines close it along the bottom.
    area.lineTo(width, height);
    area.lineTo(0.0f, height);
    area.closeSubPath();
    return area;
}
