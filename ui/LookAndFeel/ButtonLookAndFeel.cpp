/*
 * Paints text buttons and toggle buttons from the public fields of ButtonLookAndFeel, taking fonts
 * and line widths from the UIMetrics of the button's own window. drawToggleButton picks a base
 * colour, draws the box from getToggleBox (a solid fill when on, an optional gradient and outline
 * when off), then either strokes a pictogram from makePictogram or writes the text. Pictograms are
 * built in box-local coordinates and shifted onto the box afterwards, so makePictogram needs only
 * a name and a size.
 */
#include "ButtonLookAndFeel.h"

#include <algorithm>
#include <cmath>

void ButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& colour, bool highlighted, bool down)
{
    // A pressed button is white whatever the highlight; isGrey then fades whichever colour was
    // chosen to alpha 0.4.
    auto c = highlighted ? colour.brighter(0.4f) : colour;
    if (down)
        c = juce::Colours::white;
    if (isGrey)
        c = c.withAlpha(0.4f);
    g.setColour(c);
    g.fillRect(button.getLocalBounds());
}

juce::Font ButtonLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    auto font = UIMetrics::of(&button).getValueFont();
    // With useProportionalFont the metric font's height becomes 90% of the button height, e.g. 27
    // for a 30-pixel button; otherwise the button height plays no part.
    if (useProportionalFont)
        font = font.withHeight(0.9f * static_cast<float>(buttonHeight));
    return font;
}

void ButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    g.setColour(juce::Colours::black);
    const float h = static_cast<float>(button.getHeight());
    // The text goes into a strip of height t centred vertically, t being at least a tenth of the
    // button height, e.g. h=40 with a 3-pixel font gives t=4 at y=18; up to two lines are fitted.
    const float t = std::max(font.getHeight(), 0.1f * h);
    g.drawFittedText(button.getButtonText(), 0, static_cast<int>(h * 0.5f - t * 0.5f), button.getWidth(),
                     static_cast<int>(t), juce::Justification::centred, 2);
}

juce::Rectangle<float> ButtonLookAndFeel::getToggleBox(float w, float h) const
{
    // Without forceSquare the toggle fills the whole button; with it the box is the largest
    // centred square, e.g. w=60, h=20 gives {20, 0, 20, 20}.
    if (!forceSquare)
        return {0.0f, 0.0f, w, h};
    const float s = std::min(w, h);
    return {0.5f * (w - s), 0.5f * (h - s), s, s};
}

void ButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& metrics = UIMetrics::of(&button);
    const bool on = button.getToggleState();
    // The base colour becomes the on fill, the off outline and, without custom colours, the off
    // text colour.
    auto c = useCustomColours ? (on ? onBackgroundColour : offBackgroundColour) : mainColor;
    if (isGrey)
        c = c.withAlpha(0.4f);
    g.setColour(c);

    const auto box =
        getToggleBox(static_cast<float>(button.getWidth()), static_cast<float>(button.getHeight()));
    const float bw = box.getWidth();
    const float bh = box.getHeight();

    if (on)
    {
        g.fillRect(box);
        g.setColour(useCustomColours ? onTextColour : juce::Colours::black);
    }
    else
    {
        // The gradient runs from a much darker shade at the box's top to the off background at its
        // bottom, both at alpha 0.2, and uses offBackgroundColour even when useCustomColours is
        // off.
        if (useGradient)
        {
            g.setGradientFill(juce::ColourGradient(offBackgroundColour.darker(1.5f).withAlpha(0.2f), 0.0f,
                                                   box.getY(), offBackgroundColour.withAlpha(0.2f), 0.0f,
                                                   box.getY() + bh, false));
            g.fillRect(box);
        }
        if (drawOutline)
        {
            g.setColour(c);
            g.drawRect(box, metrics.getRectLineWidth());
        }
        if (useCustomColours)
            g.setColour(offTextColour);
        else
            g.setColour(c);
    }

    // Pictograms are stroked in white whatever colour was set above, and the method returns before
    // any text, so onText and offText are not shown in this mode.
    if (isPictogram)
    {
        g.setColour(juce::Colours::white);
        auto p = makePictogram(button.getButtonText(), bw, bh);
        p.applyTransform(juce::AffineTransform::translation(box.getX(), box.getY()));
        g.strokePath(p, juce::PathStrokeType(metrics.getLineWidth()));
        return;
    }

    auto text = button.getButtonText();
    // An empty button text falls back to onText or offText, so a bare toggle still shows its
    // state.
    if (text.isEmpty())
        text = on ? onText : offText;
    auto font = metrics.getValueFont();
    if (useProportionalFont)
        font = font.withHeight(0.6f * static_cast<float>(button.getHeight()));
    g.setFont(font);
    const float t = std::max(font.getHeight(), 0.1f * bh);
    g.drawFittedText(text, static_cast<int>(box.getX()), static_cast<int>(box.getY() + bh * 0.5f - t * 0.5f),
                     static_cast<int>(bw), static_cast<int>(t), juce::Justification::centred, 2);
}

juce::Path ButtonLookAndFeel::makePictogram(const juce::String& name, float bw, float bh)
{
    // The drawing covers the middle 70% of the width and the middle half of the height; since y
    // grows downwards, a = top - bottom is negative and bottom + k * a lies a fraction k of the
    // way up, e.g. bh=40 gives top=10, bottom=30, a=-20, bottom + 0.75 * a = 15.
    const float x0 = 0.15f * bw;
    const float x1 = 0.85f * bw;
    const float span = 0.7f * bw;
    const float top = 0.25f * bh;
    const float bottom = 0.75f * bh;
    const float mid = 0.5f * bh;
    const float a = top - bottom;
    const float xm = x0 + 0.5f * span;
    auto xf = [&](float f) { return x0 + f * span; };
    const float pi = juce::MathConstants<float>::pi;

    juce::Path p;
    // Draws one open polyline: the first point starts a new sub-path and the rest are joined to
    // it, so repeated calls give separate strokes in one path.
    auto line = [&p](std::initializer_list<juce::Point<float>> points)
    {
        bool first = true;
        for (auto pt : points)
        {
            if (first)
                p.startNewSubPath(pt);
            else
                p.lineTo(pt);
            first = false;
        }
    };
    auto dot = [&p](float cx, float cy, float d) { p.addEllipse(cx - 0.5f * d, cy - 0.5f * d, d, d); };

    if (name == "sin")
    {
        p.startNewSubPath(x0, mid);
        // The sine's argument runs from 0 to just under 20/pi, about 6.37 radians, a little more
        // than one period, with an amplitude of half the drawing height.
        for (int i = 0; i < 200; ++i)
        {
            const float fi = static_cast<float>(i);
            p.lineTo(x0 + fi * span / 200.0f, mid + 0.5f * a * std::sin((fi / 200.0f) / (pi / 20.0f)));
        }
    }
    else if (name == "tri")
        line({{x0, mid}, {xf(0.25f), top}, {xf(0.75f), bottom}, {x1, mid}});
    else if (name == "saw")
        line({{x0, bottom}, {x1, top}, {x1, bottom}});
    else if (name == "isaw")
        line({{x0, top}, {x1, bottom}, {x1, top}});
    else if (name == "sqr")
        line({{x0, mid}, {x0, top}, {xm, top}, {xm, bottom}, {x1, bottom}, {x1, mid}});
    else if (name == "rand")
    {
        const int v[6] = {400, 753, 104, 333, 912, 543};
        // Six flat steps, each a fixed fraction v[i]/1000 of a above the bottom; the int casts cut
        // heights and x positions to whole numbers.
        p.startNewSubPath(x0, mid);
        for (int i = 0; i < 6; ++i)
        {
            const float y = static_cast<float>(static_cast<int>(static_cast<int>(a) * v[i] / 1000)) + bottom;
            p.lineTo(static_cast<float>(static_cast<int>(x0 + static_cast<float>(i) * span / 6.0f)), y);
            p.lineTo(static_cast<float>(static_cast<int>(x0 + static_cast<float>(i + 1) * span / 6.0f)), y);
        }
    }
    else if (name == "lowpass")
    {
        line({{x0, bottom + 0.75f * a}, {xf(0.4f), bottom + 0.75f * a}});
        p.cubicTo(xf(0.69f), bottom + 0.75f * a, xf(0.7f), bottom + 1.5f * a, x1, bottom);
    }
    else if (name == "hipass")
    {
        p.startNewSubPath(x0, bottom);
        p.cubicTo(xf(0.3f), bottom + 1.5f * a, xf(0.29f), bottom + 0.75f * a, xf(0.6f), bottom + 0.75f * a);
        p.lineTo(x1, bottom + 0.75f * a);
    }
    else if (name == "bandpass")
    {
        line({{x0, bottom}, {xf(0.25f), bottom}});
        p.cubicTo(xf(0.5f), bottom + 1.15f * a, xf(0.5f), bottom + 1.15f * a, xf(0.75f), bottom);
        p.lineTo(x1, bottom);
    }
    else if (name == "notch")
    {
        line({{x0, bottom + 0.75f * a}, {xf(0.35f), bottom + 0.75f * a}});
        p.cubicTo(xf(0.5f), bottom - 0.15f * a, xf(0.5f), bottom - 0.15f * a, xf(0.65f), bottom + 0.75f * a);
        p.lineTo(x1, bottom + 0.75f * a);
    }
    else if (name == "lowshelf")
    {
        line({{x0, bottom + 0.35f * a}, {xf(0.25f), bottom + 0.35f * a}});
        p.cubicTo(xf(0.5f), bottom + 0.35f * a, xf(0.5f), bottom + 0.75f * a, xf(0.75f), bottom + 0.75f * a);
        p.lineTo(x1, bottom + 0.75f * a);
    }
    else if (name == "stop")
        line(
            {{x0, top}, {xf(0.2f), top}, {xf(0.2f), bottom}, {xf(0.8f), bottom}, {xf(0.8f), top}, {x1, top}});
    else if (name == "rampUpAndDown")
        line(
            {{x0, top}, {xf(0.2f), top}, {xf(0.4f), bottom}, {xf(0.6f), bottom}, {xf(0.8f), top}, {x1, top}});
    else if (name == "rampDown")
        line({{x0, top}, {xf(0.2f), top}, {xm, bottom}, {xf(0.8f), bottom}, {xf(0.8f), top}, {x1, top}});
    else if (name == "rampUp")
        line({{x0, top}, {xf(0.2f), top}, {xf(0.2f), bottom}, {xm, bottom}, {xf(0.8f), top}, {x1, top}});
    else if (name == "serial")
    {
        // Four lines fan left from (xm, yc), a quarter of the height apart starting an eighth in,
        // and a dot a fifth of the span wide marks the single line on the right.
        const float yc = bottom + 0.5f * a;
        line({{x1, yc}, {xm, yc}});
        for (int i = 0; i < 4; ++i)
        {
            const float yi = bottom + (static_cast<float>(i) + 0.5f) * 0.25f * a;
            line({{xm, yc}, {xf(0.25f), yi}, {x0, yi}});
        }
        dot(x1 - 0.25f * span, yc, span / 5.0f);
    }
    else if (name == "parallel2")
    {
        const float yc = bottom + 0.5f * a;
        const float xs = x1 - 0.25f * span;
        line({{x1, yc}, {xs, yc}});
        for (float vk : {bottom + 0.25f * a, bottom + 0.75f * a})
        {
            line({{xs, yc}, {xm, vk}, {xf(0.25f), vk}});
            line({{xf(0.25f), vk}, {x0 + span / 6.0f, vk - 0.125f * a}, {x0, vk - 0.125f * a}});
            line({{xf(0.25f), vk}, {x0 + span / 6.0f, vk + 0.125f * a}, {x0, vk + 0.125f * a}});
            dot(xm, vk, span / 5.0f);
        }
    }
    else if (name == "parallel4")
    {
        const float yc = bottom + 0.5f * a;
        const float xs = x1 - 0.25f * span;
        line({{x1, yc}, {xs, yc}});
        for (int i = 0; i < 4; ++i)
        {
            const float yi = bottom + (static_cast<float>(i) + 0.5f) * 0.25f * a;
            line({{xs, yc}, {xm, yi}, {x0, yi}});
            dot(xf(0.25f), yi, span / 5.0f);
        }
    }
    // An unknown name matches no branch and returns an empty path.
    return p;
}
