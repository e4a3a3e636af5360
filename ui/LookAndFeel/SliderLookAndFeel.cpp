/*
 * Draws the bar and knob sliders by building juce::Path objects once and refilling or restroking
 * them on later paints. checkCache, called first by both draw methods, and setModulatedValue clear
 * all three paths together when the value, the drawn bounds or the modulation change. Each builder
 * then runs only while its path is empty, so an unchanged slider repaints without recomputing
 * geometry. The value text comes from textValue; in knob image mode, a pictogram built by
 * drawShape, drawWarmth or drawWaveForm, chosen by imageName in drawImage, takes its place.
 */
#include "SliderLookAndFeel.h"

#include <algorithm>
#include <cmath>

// The whole component is the drawing area and the text box gets empty bounds, because both draw
// methods paint the value text themselves.
juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = {};
    return layout;
}

std::string SliderLookAndFeel::textValue(juce::Slider& slider)
{
    if (valueText.isNotEmpty())
        return valueText.toStdString();
    const auto value = slider.getValue();
    if (!labels.empty())
    {
        // The value is truncated toward zero to pick a label: with three labels, 2.7 picks
        // labels[2], while 3.0 or -1.2 fall outside and go on to updateValueText.
        const auto index = static_cast<long>(value);
        if (index >= 0 && index < static_cast<long>(labels.size()))
            return labels[static_cast<size_t>(index)];
    }
    return updateValueText(static_cast<float>(value));
}

void SliderLookAndFeel::clearPaths()
{
    // All three paths are cleared together, so the next draw rebuilds value, modulation and image
    // geometry at once.
    valuePath.clear();
    imagePath.clear();
    modulationPath.clear();
}

void SliderLookAndFeel::setModulatedValue(float value, bool modulated)
{
    modulatedValue = value;
    isModulated = modulated;
    // Clearing here matters because checkCache does not compare the modulation fields; without it
    // a changed modulation would keep drawing the old bar or arc.
    clearPaths();
}

void SliderLookAndFeel::checkCache(juce::Slider& slider, int x, int y, int width, int height)
{
    const auto value = static_cast<float>(slider.getValue());
    // Value and bounds are compared exactly against the last draw, and any difference clears the
    // paths.
    if (value != lastValue || x != lastX || y != lastY || width != lastWidth || height != lastHeight)
    {
        lastValue = value;
        lastX = x;
        lastY = y;
        lastWidth = width;
        lastHeight = height;
        clearPaths();
    }
    // An empty value path is what makes the builders run, so this records whether the draw now in
    // progress rebuilds.
    rebuiltLastDraw = valuePath.isEmpty();
}

void SliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float, juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    checkCache(slider, x, y, width, height);
    const auto& metrics = UIMetrics::of(&slider);
    // Every style other than LinearHorizontal is drawn as a vertical bar.
    const bool vertical = style != juce::Slider::LinearHorizontal;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);

    if (valuePath.isEmpty())
    {
        // sliderPos is the value's pixel position: the vertical fill runs from it to the bottom
        // edge, the horizontal one from x over sliderPos pixels.
        if (vertical)
            valuePath.addRectangle(fx, sliderPos, fw, fy + fh - sliderPos);
        else
            valuePath.addRectangle(fx, fy, sliderPos, fh);
        // The modulation bar, a tenth of the bar's thickness at its centre, runs from the value to
        // the modulated position: with fh 100, sliderPos 50 and modulatedValue 0.3 the vertical
        // bar ends at 70, a height of 20, and the height turns negative when the modulated
        // position lies above the value.
        if (!isGrey && isModulated)
        {
            if (vertical)
                modulationPath.addRectangle(fx + 0.45f * fw, sliderPos, 0.1f * fw,
                                            fh * (1.0f - modulatedValue) - sliderPos);
            else
                modulationPath.addRectangle(sliderPos, fy + 0.45f * fh, modulatedValue * fw - sliderPos,
                                            0.1f * fh);
        }
    }

    // The gradient runs from half the height (integer division) to the bottom, measured from 0
    // rather than y, fading to 60 percent alpha, or from 40 to 10 percent when grey.
    const float gradientTop = static_cast<float>(height / 2);
    if (isGrey)
        g.setGradientFill(juce::ColourGradient(mainColor.withAlpha(0.4f), 0.0f, gradientTop,
                                               mainColor.withAlpha(0.1f), 0.0f, fh, false));
    else
        g.setGradientFill(
            juce::ColourGradient(mainColor, 0.0f, gradientTop, mainColor.withAlpha(0.6f), 0.0f, fh, false));
    g.fillPath(valuePath);

    // Grey sliders hide modulation even when it is set.
    if (!isGrey && isModulated)
    {
        g.setColour(mainColor.darker(1.0f));
        g.fillPath(modulationPath);
    }

    g.setColour(juce::Colours::white);
    g.drawRect(fx, fy, fw, fh, metrics.getRectLineWidth());

    const auto baseFont = metrics.getValueFont();
    const float unclamped = baseFont.getHeight();
    // The font shrinks to 45 percent of the bar width so narrow bars still fit the text.
    const auto font = baseFont.withHeight(std::min(unclamped, 0.45f * fw));
    const float fontHeight = font.getHeight();
    g.setFont(font);
    const auto text = juce::String(textValue(slider));
    if (vertical)
    {
        // The test uses the unclamped height but the offset uses the clamped one: with a 20-pixel
        // font, a fill top at 12 puts the text at 12, inside the fill, while a fill top at 80 puts
        // it one font height above 80.
        const float top = sliderPos < unclamped ? sliderPos : sliderPos - fontHeight;
        g.drawFittedText(text, 0, static_cast<int>(top), width, static_cast<int>(fontHeight),
                         juce::Justification::centred, 2);
    }
    else
    {
        // Horizontal text gets a box two font heights wide, right of the fill edge near the left
        // end and left of it elsewhere.
        const float left = sliderPos < 2.0f * unclamped ? sliderPos : sliderPos - 2.0f * fontHeight;
        g.drawFittedText(text, static_cast<int>(left), y, static_cast<int>(2.0f * fontHeight), height,
                         juce::Justification::centred, 2);
    }
}

float SliderLookAndFeel::knobOuterRadius(int width, int height)
{
    // Halves are taken in integers before the minimum: width 81 and height 60 give min(30, 40) =
    // 30.
    return static_cast<float>(std::min(height / 2, width / 2));
}

void SliderLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float proportion, float startAngle, float endAngle,
                                         juce::Slider& slider)
{
    checkCache(slider, x, y, width, height);
    const auto& metrics = UIMetrics::of(&slider);
    const float cx = static_cast<float>(x) + 0.5f * static_cast<float>(width);
    const float cy = static_cast<float>(y) + 0.5f * static_cast<float>(height);
    const float outer = knobOuterRadius(width, height);
    const float margin = metrics.getVerticalMargin();
    // The ring sits one vertical margin inside the outer radius, leaving room for the modulation
    // arc outside it.
    const float r = outer - margin;
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const float pi = juce::MathConstants<float>::pi;

    if (valuePath.isEmpty())
    {
        // Drawn pointing down: the arc runs over the top from -0.9 pi to 0.9 pi (angles clockwise
        // from twelve o'clock), which leaves the 36-degree opening at the bottom, where the dot sits.
        // The rotation below then turns opening and dot together from six o'clock to the value.
        valuePath.addCentredArc(cx, cy, r, r, 0.0f, -0.9f * pi, 0.9f * pi, true);
        // The dot's diameter is 18 percent of the radius, and its box spans from two diameters to
        // one diameter above the ring's lowest point, so it sits inside the ring under the
        // opening.
        const float d = 0.18f * r;
        valuePath.addEllipse(cx - 0.5f * d, cy + r - 2.0f * d, d, d);
        valuePath.applyTransform(juce::AffineTransform::rotation(angle - pi, cx, cy));
    }
    // The modulation arc starts at angle zero and spans (modulatedValue - proportion) times the
    // sweep, then is rotated to the value angle: with a 5-radian sweep and proportion 0.5,
    // modulatedValue 0.7 gives 0 to 1 radian past the value, and 0.3 gives -1 to 0.
    if (!isGrey && isModulated && modulationPath.isEmpty())
    {
        const float span = endAngle - startAngle;
        // At outer minus 0.4 margins, with a stroke 0.8 margins wide, the arc lies outside the
        // ring and reaches exactly the outer radius.
        const float radius = outer - 0.4f * margin;
        const float from = std::min(modulatedValue - proportion, 0.0f) * span;
        const float to = std::max(modulatedValue - proportion, 0.0f) * span;
        modulationPath.addCentredArc(cx, cy, radius, radius, 0.0f, from, to, true);
        modulationPath.applyTransform(juce::AffineTransform::rotation(angle, cx, cy));
    }

    const float lineWidth = metrics.getLineWidth();
    if (isGrey)
        g.setColour(mainColor.withAlpha(0.4f));
    else
    {
        if (isModulated)
        {
            g.setColour(mainColor.darker(1.0f));
            g.strokePath(modulationPath, juce::PathStrokeType(0.8f * margin));
        }
        g.setColour(mainColor);
    }
    g.strokePath(valuePath, juce::PathStrokeType(lineWidth));

    g.setColour(juce::Colours::white);
    const auto baseFont = metrics.getValueFont();
    // The font is capped at 40 percent of the slider height.
    const auto font = baseFont.withHeight(std::min(baseFont.getHeight(), 0.4f * static_cast<float>(height)));
    g.setFont(font);
    // In image mode the pictogram replaces the value text and is stroked in the white set above.
    if (isImage)
    {
        drawImage(g, x, y, width, height, slider);
        return;
    }
    const float fh = font.getHeight();
    // The text box covers the middle half of the width, measured from 0 rather than x, and is
    // centred vertically on the knob centre.
    g.drawFittedText(juce::String(textValue(slider)), static_cast<int>(0.25f * static_cast<float>(width)),
                     static_cast<int>(cy - 0.5f * fh), static_cast<int>(0.5f * static_cast<float>(width)),
                     static_cast<int>(fh), juce::Justification::centred, 2);
}

void SliderLookAndFeel::parseWaveformName(const std::string& name, std::vector<Oscillators>& waves,
                                          bool& duty)
{
    juce::StringArray tokens;
    // Token 0 is the "waveform" prefix and is skipped; unknown tokens are ignored and a repeated
    // wave is listed twice. "waveform|sin|sqr|duty" yields sin and sqr with duty; "waveform|duty"
    // yields no waves, so drawWaveForm draws nothing.
    tokens.addTokens(juce::String(name), "|", "\"");
    waves.clear();
    duty = false;
    if (tokens.size() < 2)
    {
        waves = {sin, tri, saw, sqr};
        return;
    }
    for (int i = 1; i < tokens.size(); ++i)
    {
        const auto& t = tokens[i];
        if (t == "cos")
            waves.push_back(cos);
        else if (t == "sin")
            waves.push_back(sin);
        else if (t == "tri")
            waves.push_back(tri);
        else if (t == "saw")
            waves.push_back(saw);
        else if (t == "sqr")
            waves.push_back(sqr);
        else if (t == "duty")
            duty = true;
    }
}

void SliderLookAndFeel::drawImage(juce::Graphics& g, int x, int y, int width, int height,
                                  juce::Slider& slider)
{
    if (imageName == "shape")
        drawShape(g, x, y, width, height, slider);
    else if (imageName == "warmth")
        drawWarmth(g, x, y, width, height, slider);
    else if (imageName.rfind("waveform", 0) == 0)
    {
        std::vector<Oscillators> waves;
        bool duty = false;
        parseWaveformName(imageName, waves, duty);
        drawWaveForm(g, 0, 0, width, height, slider, waves, duty);
    }
    // Strokes whatever path the builder left; an imageName matching none of the cases leaves it
    // empty and nothing is drawn.
    g.strokePath(imagePath, juce::PathStrokeType(2.0f * UIMetrics::of(&slider).getLineWidth()));
}

float SliderLookAndFeel::waveWeight(float v, int k, int n)
{
    // A triangular weight, 1 - |d| clamped at zero, where d is the distance of v * (n - 1) from k:
    // with n = 4 and v = 0.5, v * 3 = 1.5 gives waves 1 and 2 half each and the rest zero, so
    // neighbouring weights sum to 1. With n = 1, d = 0 and the single wave gets full weight.
    const float d = v * static_cast<float>(n - 1) - static_cast<float>(k);
    return std::max(0.0f, std::min(1.0f - std::min(d, 1.0f), std::min(d + 1.0f, 1.0f)));
}

void SliderLookAndFeel::drawWaveForm(juce::Graphics&, int, int, int width, int height, juce::Slider& slider,
                                     std::vector<Oscillators> waves, bool hasDuty)
{
    if (!imagePath.isEmpty() || waves.empty())
        return;
    const int n = static_cast<int>(waves.size());
    float v = static_cast<float>(slider.getValue());
    float duty = 0.5f;
    // With a duty flag the range splits at b = n / (n + 1): below b, v / b cross-fades the waves;
    // above b, the last wave stays at full weight and the duty falls from 0.5 to 0.15. With n = 4,
    // b = 0.8 and v = 0.9 give duty 0.5 - 0.35 * 0.5 = 0.325.
    if (hasDuty)
    {
        const float b = static_cast<float>(n) / static_cast<float>(n + 1);
        duty = ((std::max(b, std::min(v, 1.0f)) - b) / (1.0f - b)) * (-0.7f) * 0.5f + 0.5f;
        v = juce::jlimit(0.0f, 1.0f, v / b);
    }
    // The array is indexed by the enum values 0 to 4; a wave listed twice keeps the weight of its
    // last position.
    float weights[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < n; ++k)
        weights[waves[static_cast<size_t>(k)]] = waveWeight(v, k, n);

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The amplitude is negative so that positive wave values rise on screen; each wave swings a /
    // 2, 16 percent of the height, around the middle.
    const float a = -0.32f * h;
    const float mid = 0.5f * h;
    const float twoPi = juce::MathConstants<float>::twoPi;
    for (int i = 0; i <= 40; ++i)
    {
        const float t = static_cast<float>(i) / 40.0f;
        const float sine = std::sin(twoPi * t) * a / 2.0f + mid;
        const float cosine = std::cos(twoPi * t) * a / 2.0f + mid;
        // Triangle and sawtooth are shifted by a quarter and a half period so that, like the sine,
        // they start on the centre line at t = 0.
        float u = t + 0.25f;
        if (u > 1.0f)
            u -= 1.0f;
        const float triangle = (std::min(u, 1.0f - u) * 4.0f - 1.0f) * a / 2.0f + mid;
        u = t + 0.5f;
        if (u > 1.0f)
            u -= 1.0f;
        const float sawtooth = (2.0f * u - 1.0f) * a / 2.0f + mid;
        float square = mid;
        // The square's first and last points stay on the centre line so the path starts and ends
        // there like the others; in between it is high up to the duty point and low after it.
        if (i != 0 && i != 40)
            square = t > duty ? mid - a / 2.0f : mid + a / 2.0f;
        const float py = weights[cos] * cosine + weights[sin] * sine + weights[tri] * triangle +
                         weights[saw] * sawtooth + weights[sqr] * square;
        // The 41 points span 0.34 to 0.66 of the width.
        const float px = 0.34f * w + t * 0.32f * w;
        if (i == 0)
            imagePath.startNewSubPath(px, py);
        else
            imagePath.lineTo(px, py);
    }
}

void SliderLookAndFeel::drawShape(juce::Graphics&, int x, int y, int width, int height, juce::Slider& slider)
{
    if (!imagePath.isEmpty())
        return;
    const float v = static_cast<float>(slider.getValue());
    // v is read on a 0..100 scale: k runs from 10 at 0 to 10 / 6 at 100, and gap = (1 - k / 10) /
    // 2 from 0 to about 0.417.
    const float k = 20.0f / (2.0f * (v / 100.0f * 5.0f + 1.0f));
    const float gap = (1.0f - 2.0f * k / 20.0f) * 0.5f;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (int i = -20; i <= 20; ++i)
    {
        const float t = static_cast<float>(i) / 40.0f;
        // The outer ends always land a sixth of the width from the centre, since 0.5 * k / 10 +
        // gap = 0.5. As the value rises, the bump's two flanks narrow and move apart, joined
        // across the gap by a flat top between i = -1 and i = 0.
        const float px = static_cast<float>(x + width / 2) +
                         (t * 2.0f * k / 20.0f + (i < 0 ? -gap : gap)) * w * 0.5f * 2.0f / 3.0f;
        // The bump rises from 0.6 of the height at t = ±0.5 to 0.35 at t = 0.
        const float py = static_cast<float>(y) + 0.6f * h -
                         (std::cos(juce::MathConstants<float>::twoPi * t) + 1.0f) * h / 8.0f;
        if (i == -20)
            imagePath.startNewSubPath(px, py);
        else
            imagePath.lineTo(px, py);
    }
}

void SliderLookAndFeel::drawWarmth(juce::Graphics&, int x, int y, int width, int height, juce::Slider& slider)
{
    if (!imagePath.isEmpty())
        return;
    const float v = static_cast<float>(slider.getValue());
    // e runs from 0.01 at 0 to 5.01 at 100. The 0.01 keeps tanh(e) nonzero for the division below,
    // giving a near-straight diagonal at 0 and a saturated S-curve at 100.
    const float e = v / 100.0f * 0.5f * 10.0f + 0.01f;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (int i = -20; i <= 20; ++i)
    {
        const float fi = static_cast<float>(i) / 20.0f;
        const float px = static_cast<float>(x + width / 2) + fi * 0.15f * w;
        // Dividing by tanh(e) pins the ends at ±0.15 of the height whatever the steepness, over
        // ±0.15 of the width.
        const float py = static_cast<float>(y + height / 2) - std::tanh(e * fi) / std::tanh(e) * 0.15f * h;
        if (i == -20)
            imagePath.startNewSubPath(px, py);
        else
            imagePath.lineTo(px, py);
    }
}
