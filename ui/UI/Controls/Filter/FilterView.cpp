/*
 * Draws a filter's magnitude response behind an XY pad, with a text of its settings over it. The
 * handle's x and y proportions map through the horizontal and vertical parameters to a cut-off and
 * to a Q or a gain. responseDb evaluates one biquad section at a fixed 48 kHz rate.
 * paintBackground multiplies that response by the order, samples it across the width, then fills
 * and strokes the curve.
 */
#include "FilterView.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/SampledCurve.h"

#include <cmath>
#include <complex>

void FilterView::setType(BiquadFilterType newType)
{
    type = newType;
    repaint();
}

void FilterView::setOrder(int newOrder)
{
    // Orders below 1 are raised to 1, so at least one section is always drawn.
    order = std::max(1, newOrder);
    repaint();
}

float FilterView::getFrequency() const
{
    return valueAt(horizontalParameter, xProportion);
}

float FilterView::getSecondValue() const
{
    return valueAt(verticalParameter, yProportion);
}

bool FilterView::usesGain(BiquadFilterType filterType)
{
    return filterType == BiquadFilterType::peak || filterType == BiquadFilterType::lowShelf ||
           filterType == BiquadFilterType::highShelf;
}

juce::String FilterView::getDescription() const
{
    // The frequency is rounded to whole hertz. A cut-off of 999.6 with Q 0.7071 reads "F: 1000Hz /
    // Q: 0.71".
    const juce::String frequency = "F: " + juce::String(juce::roundToInt(getFrequency()));
    if (usesGain(type))
        return frequency + "Hz / " + juce::String(getSecondValue(), 1) + "dB";
    return frequency + "Hz / Q: " + juce::String(getSecondValue(), 2);
}

float FilterView::responseDb(BiquadFilterType filterType, float cutoff, float q, float gainDb,
                             float frequency)
{
    // The usual two-pole designs, evaluated on the unit circle.
    constexpr double rate = 48000.0;
    // The cut-off is clamped to between 1 Hz and 23.52 kHz (0.49 of the rate), which keeps w0
    // below Nyquist. For 1 kHz, w0 ≈ 0.1309.
    const double w0 =
        2.0 * juce::MathConstants<double>::pi * juce::jlimit(1.0, rate * 0.49, double(cutoff)) / rate;
    // Q is floored at 0.05 so that alpha stays finite. For 1 kHz and Q 0.7071, alpha ≈ 0.092.
    const double alpha = std::sin(w0) / (2.0 * std::max(0.05, double(q)));
    const double c = std::cos(w0);
    // A is 10^(gain/40), the square root of the linear gain. A gain of 6 dB gives A ≈ 1.41.
    const double a = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (filterType)
    {
    case BiquadFilterType::lowPass:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case BiquadFilterType::highPass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case BiquadFilterType::bandPass:
        b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case BiquadFilterType::notch:
        b0 = 1, b1 = -2 * c, b2 = 1, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case BiquadFilterType::peak:
        b0 = 1 + alpha * a, b1 = -2 * c, b2 = 1 - alpha * a, a0 = 1 + alpha / a, a1 = -2 * c,
        a2 = 1 - alpha / a;
        break;
    case BiquadFilterType::lowShelf:
    case BiquadFilterType::highShelf:
    {
        // The two shelves share one formula. sign flips the terms that differ: +1 for a low shelf,
        // -1 for a high shelf.
        const double s = 2 * std::sqrt(a) * alpha;
        const double sign = filterType == BiquadFilterType::lowShelf ? 1.0 : -1.0;
        b0 = a * ((a + 1) - sign * (a - 1) * c + s);
        b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * c);
        b2 = a * ((a + 1) - sign * (a - 1) * c - s);
        a0 = (a + 1) + sign * (a - 1) * c + s;
        a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * c);
        a2 = (a + 1) + sign * (a - 1) * c - s;
        break;
    }
    }
    // The frequency is clamped to 0–24 kHz. z1 and z2 are e^(-jw) and e^(-2jw), so the ratio below
    // is H(z) on the unit circle.
    const double w =
        2.0 * juce::MathConstants<double>::pi * juce::jlimit(0.0, rate * 0.5, double(frequency)) / rate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const double magnitude = std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
    // The magnitude is floored at 1e-6 (-120 dB), so a notch's zero never reaches log10(0).
    return static_cast<float>(20.0 * std::log10(std::max(1e-6, magnitude)));
}

void FilterView::released()
{
    // A filter setting stays where it was put.
}

void FilterView::paintBackground(juce::Graphics& g)
{
    XYControlView::paintBackground(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A pad under 2 px wide, or one without a horizontal parameter to give the frequency axis,
    // shows only the base background.
    if (w < 2.0f || horizontalParameter == nullptr)
        return;
    const bool gain = usesGain(type);
    // Gain types draw with a fixed Q of 0.7071 and use the vertical value as the gain. The other
    // types use it as Q, at 0 dB gain.
    const float q = gain ? 0.7071f : getSecondValue();
    const float gainDb = gain ? getSecondValue() : 0.0f;
    // +-24 dB over the pad's height, 0 dB in the middle.
    const auto curve = sampledCurve(w,
                                    [&](float t)
                                    {
                                        // Cascading identical sections adds their dB, hence the
                                        // multiplication by order. t is a proportion across the
                                        // pad, mapped to a frequency by the horizontal parameter.
                                        const float db = static_cast<float>(order) *
                                                         responseDb(type, getFrequency(), q, gainDb,
                                                                    valueAt(horizontalParameter, t));
                                        // 48 dB spans the height, with 0 dB at the middle. For h =
                                        // 100, -12 dB gives y = 75. Values beyond ±24 dB are
                                        // clamped to the edges.
                                        return juce::jlimit(0.0f, h, h * 0.5f - db / 48.0f * h);
                                    });
    const auto fill = areaUnderCurve(curve, w, h);
    g.setColour(drawColour(0.2f));
    g.fillPath(fill);
    g.setColour(drawColour());
    g.strokePath(curve, juce::PathStrokeType(UIMetrics::of(this).getLineWidth(), juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

void FilterView::paintOverlay(juce::Graphics& g)
{
    const auto& metrics = UIMetrics::of(this);
    // The text is 80% of the value font, drawn as a single right-aligned line below the top
    // margin.
    const auto font = metrics.getValueFont().withHeight(metrics.getValueFont().getHeight() * 0.8f);
    g.setFont(font);
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.drawFittedText(getDescription(),
                     getLocalBounds()
                         .reduced(static_cast<int>(metrics.getHorizontalMargin()), 0)
                         .withTrimmedTop(static_cast<int>(metrics.getVerticalMargin()))
                         .withHeight(static_cast<int>(font.getHeight())),
                     juce::Justification::centredRight, 1);
}
