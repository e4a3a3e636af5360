/*
 * Paints an analysed render into a picture. drawPlot splits the plot area into four stacked lanes
 * by weight, draws the bar grid first, then the input, output and kick envelopes, the kick markers
 * and the ducking curve, and last the lane names, time axis and titles. Column index x is drawn at
 * pixel x from the plot area's left edge, so the vector of columns is expected to be plotAreaWidth
 * of the picture wide. Kick onsets are placed by scaling against totalSamples, and the grid goes
 * from samples to seconds to quarter notes through sampleRate and bpm.
 */
#include "RenderPlot.h"

#include <algorithm>
#include <cmath>

namespace BrimvaleRender
{

namespace
{

// The left margin holds the lane names, the top margin the title and bar numbers, and the bottom
// margin the time-axis ticks and labels.
constexpr int kLeftMargin = 92;
constexpr int kRightMargin = 16;
constexpr int kTopMargin = 44;
constexpr int kBottomMargin = 30;
// Vertical space between neighbouring lanes; drawPlot takes three of these from the usable height.
constexpr int kLaneGap = 8;

const juce::Colour background{0xff14161b};
const juce::Colour laneBackground{0xff1c1f26};
const juce::Colour barLine{0x59c8ccd6};
const juce::Colour beatLine{0x1fc8ccd6};
const juce::Colour textColour{0xffc8ccd6};
const juce::Colour dimText{0xff8a909c};
const juce::Colour inputColour{0xff6f8fb8};
const juce::Colour outputColour{0xff5fc4a8};
const juce::Colour kickColour{0xffe8a13c};
const juce::Colour duckingColour{0xffe0607e};

// A named pixel rectangle. drawPlot builds the lanes once and passes them to every drawing helper.
struct Lane
{
    juce::String name;
    juce::Rectangle<int> area;
};

juce::Font font(float height, bool bold = false)
{
    return juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
}

// Draws one vertical bar per touched column from its low value to its high value, with +1 at the
// lane's top edge and -1 at its bottom, and values outside that range clamped. The member pointers
// pick which pair of PlotColumn fields is drawn, so this one function serves all three waveform
// lanes.
void drawWaveform(juce::Graphics& g, const Lane& lane, const std::vector<PlotColumn>& columns,
                  juce::Colour colour, float PlotColumn::*low, float PlotColumn::*high)
{
    const auto area = lane.area.toFloat();
    const float middle = area.getCentreY();
    const float scale = area.getHeight() * 0.5f;

    g.setColour(colour.withAlpha(0.25f));
    g.drawHorizontalLine(static_cast<int>(middle), area.getX(), area.getRight());

    g.setColour(colour);
    for (size_t x = 0; x < columns.size(); ++x)
    {
        const auto& column = columns[x];
        // Untouched columns are left blank rather than drawn as silence.
        if (!column.touched)
            continue;
        const float top = middle - std::clamp(column.*high, -1.0f, 1.0f) * scale;
        const float bottom = middle - std::clamp(column.*low, -1.0f, 1.0f) * scale;
        // At least one pixel tall, so a flat column still shows as a line at its level.
        g.fillRect(area.getX() + static_cast<float>(x), top, 1.0f, std::max(1.0f, bottom - top));
    }
}

// Lowest dB of the ducking lane: whole 6 dB steps below the deepest value, at least -12 dB.
float duckingFloor(const std::vector<PlotColumn>& columns)
{
    // Starting at 0 dB means that columns with no ducking values, or with only positive ones, end
    // up at the -12 dB limit.
    float deepest = 0.0f;
    for (const auto& column : columns)
    {
        if (column.duckingCount > 0)
            deepest = std::min(deepest, column.duckingMin);
    }
    // The 0.5 dB margin keeps the deepest value above the bottom edge. A deepest value of -18.2
    // gives floor(-18.7 / 6) * 6 = -24, and exactly -18 also gives -24.
    const float floor = std::floor((deepest - 0.5f) / 6.0f) * 6.0f;
    // The upper bound of -12 keeps the lane at least 12 dB deep, and the lower bound is the
    // analysis's own floor.
    return std::clamp(floor, static_cast<float>(RenderAnalysis::kDuckingFloorDb), -12.0f);
}

void drawDucking(juce::Graphics& g, const Lane& lane, const std::vector<PlotColumn>& columns,
                 int64_t totalSamples)
{
    const auto area = lane.area.toFloat();
    const float floorDb = duckingFloor(columns);
    // Maps dB linearly, with 0 dB at the lane's top and floorDb at its bottom. With a floor of
    // -24, -6 dB lands a quarter of the way down.
    const auto yOf = [&](float db)
    {
        // Above 0 dB (make-up past the input's level) sits on the top edge.
        const float clamped = std::clamp(db, floorDb, 0.0f);
        return area.getY() + area.getHeight() * (clamped / floorDb);
    };

    // dB grid.
    const float step = floorDb < -48.0f ? 12.0f : 6.0f;
    g.setFont(font(11.0f));
    // The 0.01 tolerance lets the floor itself get a grid line and a label.
    for (float db = 0.0f; db >= floorDb - 0.01f; db -= step)
    {
        const float y = yOf(db);
        g.setColour(beatLine);
        g.drawHorizontalLine(static_cast<int>(y), area.getX(), area.getRight());
        g.setColour(dimText);
        // Inside the lane, just under its line, so the lane's name keeps the margin.
        const float labelY = db == 0.0f ? y + 1.0f : y - 13.0f;
        g.drawText(juce::String(static_cast<int>(db)) + " dB",
                   juce::Rectangle<float>(area.getX() + 3.0f, labelY, 48.0f, 12.0f),
                   juce::Justification::centredLeft);
    }

    // The range within each column as a band, its mean as a line. When a window is wider than a
    // column, some columns get none: the line bridges such gaps and breaks only at a real one (a
    // silent input).
    const double samplesPerColumn =
        columns.empty() ? 1.0 : static_cast<double>(totalSamples) / columns.size();
    // The number of empty columns the mean line may jump: one ducking window in columns, rounded
    // up, plus one. If a window covers 2.5 columns, bridge is 3 + 1 = 4.
    const int bridge = static_cast<int>(std::ceil(RenderAnalysis::kDuckingWindow / samplesPerColumn)) + 1;
    juce::Path mean;
    bool drawing = false;
    int empty = 0;
    for (size_t x = 0; x < columns.size(); ++x)
    {
        const auto& column = columns[x];
        const float px = area.getX() + static_cast<float>(x);
        if (column.duckingCount == 0)
        {
            // After more than bridge empty columns in a row, the next value starts a new sub-path,
            // which leaves a visible gap.
            if (++empty > bridge)
                drawing = false;
            continue;
        }
        empty = 0;
        const float top = yOf(column.duckingMax);
        const float bottom = yOf(column.duckingMin);
        g.setColour(duckingColour.withAlpha(0.35f));
        g.fillRect(px, top, 1.0f, std::max(1.0f, bottom - top));

        // Mean of this column's values; duckingCount is non-zero at this point.
        const float y = yOf(static_cast<float>(column.duckingSum / column.duckingCount));
        if (drawing)
            mean.lineTo(px + 0.5f, y);
        else
            mean.startNewSubPath(px + 0.5f, y);
        drawing = true;
    }
    g.setColour(duckingColour);
    g.strokePath(mean, juce::PathStrokeType(1.5f));
}

// A small triangle at the top of the kick lane for every kick fired.
void drawKickMarks(juce::Graphics& g, const PlotDescription& d, const Lane& lane)
{
    // Without a length there is nothing to scale onsets by, and this check also avoids dividing by
    // zero.
    if (d.totalSamples <= 0)
        return;
    g.setColour(kickColour.brighter(0.4f));
    const auto area = lane.area.toFloat();
    for (const auto onset : d.kickOnsets)
    {
        // Onsets are sample positions scaled to the lane width, so onset 24000 of 48000 samples
        // sits at the lane's middle.
        const float x =
            area.getX() + area.getWidth() * static_cast<float>(onset) / static_cast<float>(d.totalSamples);
        juce::Path mark;
        mark.addTriangle(x - 3.0f, area.getY(), x + 3.0f, area.getY(), x, area.getY() + 5.0f);
        g.fillPath(mark);
    }
}

void drawBarGrid(juce::Graphics& g, const PlotDescription& d, juce::Rectangle<int> plotArea,
                 const std::vector<Lane>& lanes)
{
    const double seconds = static_cast<double>(d.totalSamples) / d.sampleRate;
    const double quarterNotes = seconds * d.bpm / 60.0;
    // For 7/8 a beat is 4 / 8 = 0.5 quarter notes, which gives a bar of 7 * 0.5 = 3.5 quarter
    // notes.
    const double beatLength = 4.0 / d.timeSignatureDenominator; // in quarter notes
    const double barLength = d.timeSignatureNumerator * beatLength;
    if (quarterNotes <= 0.0)
        return;

    const double pixelsPerQuarter = plotArea.getWidth() / quarterNotes;
    // Beat lines are drawn only when beats are at least 6 pixels apart, while bar lines are always
    // drawn.
    const bool showBeats = pixelsPerQuarter * beatLength >= 6.0;
    // Label every bar, or every 2nd, 4th ... when bars are narrow.
    int labelEvery = 1;
    // Bars 10 pixels wide give labelEvery 4, because 10 and 20 are below 28 and 40 is not.
    while (pixelsPerQuarter * barLength * labelEvery < 28.0)
        labelEvery *= 2;

    // startQuarterNotes maps to the plot area's left edge.
    const auto xOf = [&](double quarter)
    { return static_cast<float>(plotArea.getX() + (quarter - d.startQuarterNotes) * pixelsPerQuarter); };

    g.setFont(font(11.0f));
    const double end = d.startQuarterNotes + quarterNotes;
    // First beat at or after the start. The 1e-9 keeps a start that already lies on a beat from
    // being rounded up to the next one.
    const double firstBeat = std::ceil(d.startQuarterNotes / beatLength - 1e-9) * beatLength;
    for (double beat = firstBeat; beat <= end + 1e-9; beat += beatLength)
    {
        const double barIndex = beat / barLength;
        // A beat is a bar line when its bar index is within 1e-6 of a whole number. In 7/8 that is
        // every seventh beat.
        const bool isBar = std::abs(barIndex - std::round(barIndex)) < 1e-6;
        if (!isBar && !showBeats)
            continue;
        const float x = xOf(beat);
        for (const auto& lane : lanes)
        {
            g.setColour(isBar ? barLine : beatLine);
            g.drawVerticalLine(static_cast<int>(x), static_cast<float>(lane.area.getY()),
                               static_cast<float>(lane.area.getBottom()));
        }
        const auto bar = static_cast<long>(std::llround(barIndex)) + 1;
        // Labels closer than 10 pixels to the right edge are skipped so that their text stays
        // inside the plot area.
        if (isBar && (bar - 1) % labelEvery == 0 && x < static_cast<float>(plotArea.getRight()) - 10.0f)
        {
            g.setColour(dimText);
            g.drawText(
                juce::String(bar),
                juce::Rectangle<float>(x + 3.0f, static_cast<float>(plotArea.getY()) - 15.0f, 40.0f, 13.0f),
                juce::Justification::centredLeft);
        }
    }
}

void drawTimeAxis(juce::Graphics& g, const PlotDescription& d, juce::Rectangle<int> plotArea)
{
    const double seconds = static_cast<double>(d.totalSamples) / d.sampleRate;
    if (seconds <= 0.0)
        return;
    // A tick every 1, 2, 5, 10 ... seconds, at least 70 pixels apart.
    const double pixelsPerSecond = plotArea.getWidth() / seconds;
    // Takes the first candidate whose spacing reaches 70 pixels, or the last one if none does. For
    // 10 s over 1500 pixels, which is 150 px/s, 0.5 s at 75 pixels is chosen.
    double step = 0.1;
    for (double candidate :
         {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0})
    {
        step = candidate;
        if (candidate * pixelsPerSecond >= 70.0)
            break;
    }
    g.setFont(font(11.0f));
    g.setColour(dimText);
    for (double t = 0.0; t <= seconds + 1e-9; t += step)
    {
        const float x = static_cast<float>(plotArea.getX() + t * pixelsPerSecond);
        g.drawVerticalLine(static_cast<int>(x), static_cast<float>(plotArea.getBottom()),
                           static_cast<float>(plotArea.getBottom() + 4));
        // Steps below one second keep one decimal, and longer steps are shown as whole seconds.
        const auto label = step < 1.0 ? juce::String(t, 1) + " s" : juce::String(juce::roundToInt(t)) + " s";
        g.drawText(
            label,
            juce::Rectangle<float>(x - 30.0f, static_cast<float>(plotArea.getBottom() + 6), 60.0f, 14.0f),
            juce::Justification::centred);
    }
}

} // namespace

// Never below 1, so a picture narrower than both margins together still gets one column.
int plotAreaWidth(int pictureWidth)
{
    return std::max(1, pictureWidth - kLeftMargin - kRightMargin);
}

juce::Image drawPlot(const PlotDescription& d, const std::vector<PlotColumn>& columns)
{
    // The image is cleared at creation and then filled with the background colour.
    juce::Image image(juce::Image::RGB, d.width, d.height, true);
    juce::Graphics g(image);
    g.fillAll(background);

    const juce::Rectangle<int> plotArea(kLeftMargin, kTopMargin, plotAreaWidth(d.width),
                                        d.height - kTopMargin - kBottomMargin);

    // Lanes share the height by weight: the kick lane is a little smaller.
    const float weights[] = {1.0f, 1.0f, 0.75f, 1.1f};
    const char* names[] = {"Input", "Output", "Kick (Out 2)", "Ducking"};
    const float totalWeight = weights[0] + weights[1] + weights[2] + weights[3];
    // Three gaps separate the four lanes, and the rest is split by weight. A 600-pixel picture
    // leaves 526 - 24 = 502 pixels, so the kick lane gets 502 * 0.75 / 3.85, about 98 pixels.
    const float usable = static_cast<float>(plotArea.getHeight() - 3 * kLaneGap);
    std::vector<Lane> lanes;
    float y = static_cast<float>(plotArea.getY());
    for (int i = 0; i < 4; ++i)
    {
        const float h = usable * weights[i] / totalWeight;
        // Only the stored rectangle is rounded; y keeps adding in float, so rounding errors do not
        // build up down the lanes.
        lanes.push_back({names[i], juce::Rectangle<float>(static_cast<float>(plotArea.getX()), y,
                                                          static_cast<float>(plotArea.getWidth()), h)
                                       .toNearestInt()});
        y += h + kLaneGap;
    }

    for (const auto& lane : lanes)
    {
        g.setColour(laneBackground);
        g.fillRect(lane.area);
    }
    // The grid is drawn before the waveforms, so the traces are painted over its lines.
    drawBarGrid(g, d, plotArea, lanes);

    drawWaveform(g, lanes[0], columns, inputColour, &PlotColumn::inputMin, &PlotColumn::inputMax);
    drawWaveform(g, lanes[1], columns, outputColour, &PlotColumn::outputMin, &PlotColumn::outputMax);
    drawWaveform(g, lanes[2], columns, kickColour, &PlotColumn::kickMin, &PlotColumn::kickMax);
    drawKickMarks(g, d, lanes[2]);
    drawDucking(g, lanes[3], columns, d.totalSamples);

    const juce::Colour laneColours[] = {inputColour, outputColour, kickColour, duckingColour};
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        g.setColour(laneColours[i]);
        g.setFont(font(12.0f, true));
        const auto& area = lanes[i].area;
        // Each lane name sits in the left margin at its lane's top, wrapped over at most two
        // lines.
        g.drawFittedText(lanes[i].name, juce::Rectangle<int>(4, area.getY(), kLeftMargin - 8, 32),
                         juce::Justification::topLeft, 2);
    }

    drawTimeAxis(g, d, plotArea);

    g.setColour(textColour);
    g.setFont(font(14.0f, true));
    // The title takes the left half of the top margin, and the subtitle is right-aligned in the
    // right half.
    g.drawText(d.title, juce::Rectangle<int>(kLeftMargin, 6, d.width / 2, 18),
               juce::Justification::centredLeft);
    g.setFont(font(12.0f));
    g.setColour(dimText);
    g.drawText(d.subtitle, juce::Rectangle<int>(d.width / 2, 6, d.width / 2 - kRightMargin, 18),
               juce::Justification::centredRight);
    return image;
}

} // namespace BrimvaleRender
