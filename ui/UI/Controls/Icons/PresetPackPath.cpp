/*
 * Traces the folder: left side down, bottom across, right side up to the tab line at 0.33h, in to
 * the middle, then up to the top; closing runs back left.
 */
#include "PresetPackPath.h"

juce::Path PresetPackPath::path(float, float, float w, float h)
{
    const float tabBottom = 0.25f * h + 0.08f * h;
    juce::Path p;
    p.startNewSubPath(0.18f * w, 0.25f * h);
    p.lineTo(0.18f * w, 0.75f * h);
    p.lineTo(0.82f * w, 0.75f * h);
    p.lineTo(0.82f * w, tabBottom);
    p.lineTo(0.5f * w, tabBottom);
    p.lineTo(0.5f * w, 0.25f * h);
    p.closeSubPath();
    return p;
}
