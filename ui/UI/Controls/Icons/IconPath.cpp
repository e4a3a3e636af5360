/*
 * Builds four pictograms. Undo, dice and star scale their shapes by the height only and place them
 * at half the width, half the width plus height, or half the height. The web-link box scales x by
 * the width and y by the height.
 */
#include "IconPath.h"

#include <cmath>

juce::Path UndoPath::path(float, float, float w, float h)
{
    juce::Path p;
    const float cx = 0.5f * w;
    // The arrowhead's tip sits at the shaft's left end. The shaft runs right to the top of an arc
    // of radius 0.2h centred at 0.5h, whose right half ends at 0.7h. The tail then goes back left.
    p.addTriangle(cx - 0.2f * h, 0.3f * h, cx - 0.08f * h, 0.24f * h, cx - 0.08f * h, 0.36f * h);
    p.startNewSubPath(cx - 0.2f * h, 0.3f * h);
    p.lineTo(cx, 0.3f * h);
    // Angles run clockwise from twelve o'clock: 0 to pi is the right half, from top to bottom.
    p.addCentredArc(cx, 0.5f * h, 0.2f * h, 0.2f * h, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
    p.lineTo(cx - 0.14f * h, 0.7f * h);
    return p;
}

juce::Path DicePath::path(float, float, float w, float h)
{
    juce::Path p;
    const float s = 0.64f * h;
    const float cx = 0.5f * w;
    const float cy = 0.5f * h;
    p.addRoundedRectangle(cx - 0.5f * s, cy - 0.5f * s, s, s, 0.1f * s);
    const float r = 0.02f * h;
    // Offsets are in units of the side: the centre dot plus four dots a quarter side from the
    // centre, diagonally.
    const float offsets[5][2] = {
        {0.0f, 0.0f}, {-0.25f, -0.25f}, {0.25f, -0.25f}, {-0.25f, 0.25f}, {0.25f, 0.25f}};
    for (const auto& o : offsets)
        p.addEllipse(cx + o[0] * s - r, cy + o[1] * s - r, 2.0f * r, 2.0f * r);
    return p;
}

juce::Path StarPath::path(float, float, float, float h)
{
    juce::Path p;
    // x is also taken from h, so the star is centred only when the box is square.
    p.addStar({0.5f * h, 0.5f * h}, 5, 0.15f * h, 0.35f * h, 0.0f);
    return p;
}

juce::Path WebUrlPath::path(float, float, float w, float h)
{
    juce::Path p;
    p.startNewSubPath(0.5f * w, 0.15f * h);
    p.lineTo(0.15f * w, 0.15f * h);
    p.lineTo(0.15f * w, 0.85f * h);
    p.lineTo(0.85f * w, 0.85f * h);
    p.lineTo(0.85f * w, 0.5f * h);
    // The second subpath draws a diagonal from the centre to the upper-right corner. It then draws
    // the arrowhead's two arms along the top and right edges, back-tracking over the top arm.
    p.startNewSubPath(0.5f * w, 0.5f * h);
    p.lineTo(0.85f * w, 0.15f * h);
    p.lineTo(0.625f * w, 0.15f * h);
    p.lineTo(0.85f * w, 0.15f * h);
    p.lineTo(0.85f * w, 0.375f * h);
    return p;
}
