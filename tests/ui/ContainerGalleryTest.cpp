// One picture of every container kind of the library side by side at a readable size, for a person
// to look at (written to BRIMVALE_UI_SNAPSHOT_DIR as container-gallery.png). Each kind is built from
// its type code through the builder with parameters that show it at work: the plug-in's own where
// they fit, and free-standing ones (frequencies, resonances) where the plug-in has none; those are
// not in the tree, so the kind shows their defaults. Kinds fed by the engine at run time are given
// something to show directly. The check only makes sure that each cell drew something.

#include "UiTestSupport.h"

#include "Common/DSPKernel.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "UI/Controls/MultiOscilloscope/MultiOscilloscopeContainer.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/SampleView/SampleViewContainer.h"
#include "UI/Controls/SimpleCurve/SimpleCurveContainer.h"
#include "UI/Controls/TimeStopXYControl/TimeStopXYControlContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace uitest;

namespace
{
struct Gallery
{
    // Owns the plug-in under test; `build` reads parameter entries from it, and the test later
    // sets values and kernel slots on it and attaches every container to it.
    ProcessorFixture processor;
    ContainerBuilder builder;
    // Free parameters live here for as long as the gallery does. The builder only receives raw
    // pointers, and `unique_ptr` keeps each object at a fixed address even when the vector grows.
    std::vector<std::unique_ptr<Parameter>> freeParameters;

    // A parameter outside the plug-in's tree, shown at its default.
    ParameterBase* free(const char* name, float min, float max, float value, ParameterUnit unit)
    {
        // Ids count up from 1000 in creation order, so the first free parameter gets 1000, the
        // next 1001, and so on. Free parameters in one gallery never share an id.
        freeParameters.push_back(std::make_unique<Parameter>(1000 + static_cast<int>(freeParameters.size()),
                                                             name, min, max, value, unit));
        // Ownership stays with `freeParameters`; the caller only borrows the pointer.
        return freeParameters.back().get();
    }
    // Builds from the plug-in's own parameters: main first, then the extras.
    std::unique_ptr<UIContainer> build(const char* title, UIType type, std::vector<int> ids,
                                       std::vector<std::string> names = {})
    {
        // `ids[0]` becomes the main parameter and the rest become extras in order. For example,
        // `{KickPunch, KickHardness, KickDecay}` gives main KickPunch and extras `[KickHardness,
        // KickDecay]`. The list must not be empty, because `ids[0]` is always read.
        std::vector<ParameterBase*> extras;
        for (size_t i = 1; i < ids.size(); ++i)
            extras.push_back(processor.entry(ids[i]));
        return build(title, type, processor.entry(ids[0]), extras, names);
    }
    std::unique_ptr<UIContainer> build(const char* title, UIType type, ParameterBase* main,
                                       std::vector<ParameterBase*> extras,
                                       std::vector<std::string> names = {},
                                       std::vector<juce::Colour> colours = {})
    {
        // The builder's raw result is wrapped here, so the caller owns the container. A null
        // result stays null, and the test asserts against that.
        return std::unique_ptr<UIContainer>(
            builder.build(main, title, static_cast<int>(type), extras, names, colours));
    }
};

// One gallery cell: `make` builds the container, and `show` is optional. A null `show` is skipped
// by the test's `if`, leaving that kind with only what `update` gave it.
struct GalleryRow
{
    std::function<std::unique_ptr<UIContainer>(Gallery&)> make;
    // What the kind shows once attached and refreshed (the engine would feed it at run time).
    std::function<void(UIContainer&)> show;
};

// Lets each row write its `show` step against the concrete container type. The reference
// `dynamic_cast` throws `std::bad_cast` if the built container is not a `Kind`, so a mismatched
// row fails loudly.
template <typename Kind> std::function<void(UIContainer&)> showing(std::function<void(Kind&)> f)
{
    return [f](UIContainer& c) { f(dynamic_cast<Kind&>(c)); };
}

// Builds 12 frames of 128 samples over one period. Each frame mixes the fundamental, fading by
// f/12, with the third harmonic, rising by f/24. Frame 0 is a pure sine, and frame 6 is 0.5·sin t
// + 0.25·sin 3t.
std::vector<std::vector<float>> wavetableFrames()
{
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 12; ++f)
    {
        std::vector<float> frame;
        for (int i = 0; i < 128; ++i)
        {
            const float t = static_cast<float>(i) / 128.0f * juce::MathConstants<float>::twoPi;
            frame.push_back(std::sin(t) * (1.0f - static_cast<float>(f) / 12.0f) +
                            std::sin(3.0f * t) * static_cast<float>(f) / 24.0f);
        }
        frames.push_back(frame);
    }
    return frames;
}

// One row per kind, in type order.
const std::vector<GalleryRow>& galleryRows()
{
    using U = ParameterUnit;
    // Built once on first call. Since the lambdas capture nothing, the table can be shared. A
    // row's index fixes both its cell on the board and its colour.
    static const std::vector<GalleryRow> rows{
        {[](Gallery& g)
         {
             // LowSplit is the main parameter and HighSplit the single extra, shown at 180 and
             // 2400 with three colours passed in.
             return g.build("DOUBLE SLIDER", UIType::DoubleSlider,
                            g.free("LowSplit", 20, 20000, 180, U::Frequency),
                            {g.free("HighSplit", 20, 20000, 2400, U::Frequency)}, {},
                            {Korven::blue, Korven::yellow, Korven::orange});
         },
         nullptr},
        {[](Gallery& g)
         {
             // Three plug-in switches, each given a short caption.
             return g.build("ON/OFF GROUP", UIType::OnOffGroup, {GhostMode, MidiNotes, Trigger},
                            {"GHOST", "MIDI", "TRIG"});
         },
         nullptr},
        {[](Gallery& g) {
             // SequenceLength alone, with five captions; the test sets its value to 13.
             return g.build("BIT FLAGS", UIType::BitFlagsGroup, {SequenceLength}, {"1", "2", "4", "8", "16"});
         },
         nullptr},
        {[](Gallery& g) {
             return g.build("XY PAD", UIType::XYControl, {KickPunch, KickHardness});
         },
         nullptr},
        {[](Gallery& g) {
             // XY pad plus a third parameter, KickDecay. Its speed is set directly in `show`.
             return g.build("TIME STOP", UIType::TimeStopXYControl, {KickPunch, KickHardness, KickDecay});
         },
         showing<TimeStopXYControlContainer>([](auto& c) { c.setSpeed(0.45f); })},
        {[](Gallery& g) {
             return g.build("XY MIDI PAD", UIType::XYMidi, {KickHardness, KickPunch});
         },
         nullptr},
        {[](Gallery& g)
         {
             // Both parameters are free, so the control shows 1200 and 2.5.
             return g.build("FILTER", UIType::Filter, g.free("Cutoff", 20, 5000, 1200, U::Frequency),
                            {g.free("Q", 0.1f, 10, 2.5f, U::Generic)});
         },
         nullptr},
        {[](Gallery& g)
         {
             // Low-pass frequency is the main parameter, and its resonance, then the high-pass
             // pair, follow as extras in that order.
             return g.build(
                 "DOUBLE FILTER", UIType::DoubleFilter, g.free("LPFreq", 20, 20000, 5000, U::Frequency),
                 {g.free("LPRes", 0, 24, 6, U::Decibels), g.free("HPFreq", 20, 20000, 120, U::Frequency),
                  g.free("HPRes", 0, 24, 3, U::Decibels)});
         },
         nullptr},
        {[](Gallery& g) { return g.build("MULTI OSCILLOSCOPE", UIType::MultiOscilloscope, {KickPeak}); },
         showing<MultiOscilloscopeContainer>(
             [](auto& scope)
             {
                 // Everything this scope draws is set directly here rather than coming from the
                 // engine.
                 scope.setDelayTime(15.0f);
                 auto& curves = scope.getCurves();
                 curves.setDelayLinesCount(3);
                 curves.setRate(1.0f);
                 curves.setLeftDepth(0.4f);
                 curves.setRightDepth(0.25f);
                 curves.setOffset(0.5f);
                 curves.setWidth(0.5f);
                 curves.setFeedback(0.3f);
             })},
        {[](Gallery& g) { return g.build("GRANULIZER", UIType::GranulizerView, {SourcePeak}); },
         showing<GranulizerViewContainer>(
             [](auto& grains)
             {
                 // Four grains, each given four values.
                 grains.setGrains({{0.05f, 0.2f, 0.9f, -0.5f},
                                   {0.3f, 0.15f, 0.6f, 0.4f},
                                   {0.55f, 0.3f, 1.0f, 0.0f},
                                   {0.8f, 0.12f, 0.5f, 1.0f}});
             })},
        {[](Gallery& g)
         {
             // Eight consecutive ids starting at Step01; this relies on the step parameters being
             // numbered contiguously.
             return g.build("CURVE SEQUENCER", UIType::CurveSequencer,
                            {Step01, Step01 + 1, Step01 + 2, Step01 + 3, Step01 + 4, Step01 + 5, Step01 + 6,
                             Step01 + 7});
         },
         showing<CurveSequencerContainer>(
             [](auto& curves)
             {
                 // `levels` has eight entries, so the loop needs `getStepCount()` to be at most
                 // eight.
                 const float levels[] = {1.0f, 0.25f, 0.66f, 0.5f, 0.0f, 0.75f, 0.33f, 1.0f};
                 for (size_t i = 0; i < curves.getStepCount(); ++i)
                     curves.getStep(i).writeNormalised(levels[i]);
                 curves.setResolution(4);
                 curves.setRandomness(0.1f);
                 curves.setReferecenceValues({0.5f, 0.5f, 0.5f, 0.5f});
                 // Highlights step 2 so the snapshot shows a blinking step.
                 curves.blinkStep(2);
             })},
        {[](Gallery& g) {
             return g.build("WAVESHAPER", UIType::WaveshaperView, {KickHardness, KickBody, KickImpact});
         },
         showing<WaveshaperViewContainer>([](auto& c)
                                          { c.setAlgorithm(WaveshaperWindow::Algorithm::Foldback); })},
        {[](Gallery& g) {
             return g.build("PHASER", UIType::PhaserView, {KickTune, KickBody});
         },
         showing<PhaserViewContainer>(
             [](auto& phaser)
             {
                 phaser.setNotchesCount(3);
                 phaser.setFeedback(0.4f);
             })},
        {[](Gallery& g) {
             // Four parameters, in the order the row passes them to the builder.
             return g.build("ADSR", UIType::ADSR, {KickPunch, KickPunchDecay, KickDecay, KickVolume});
         },
         nullptr},
        {[](Gallery& g) { return g.build("FIREFLY", UIType::FireflyView, {KickPeak}); },
         // The kick meter's slot publishes one float, not two frequencies.
         showing<FireflyViewContainer>(
             [](auto& firefly)
             {
                 // Slots 0 and 1 each get their own frequency, written directly.
                 firefly.showFrequency(0, 110.0f);
                 firefly.showFrequency(1, 1337.0f);
             })},
        {[](Gallery& g) {
             // Frames come from `wavetableFrames()`, written straight into the view instead of
             // being fed by the engine.
             return g.build("WAVETABLE", UIType::WavetableView, {KickWaveform, GhostMode});
         },
         showing<WavetableViewContainer>([](auto& table) { table.setWavetableData(wavetableFrames()); })},
        {[](Gallery& g)
         {
             // Curve amount from KickPunch, the published position from the kick meter's slot, the
             // mode from GhostMode.
             return g.build("SIMPLE CURVE", UIType::SimpleCurve, {KickPunch, KickPeak, GhostMode});
         },
         // The slot holds a meter level for the other kinds here; a position on the curve instead.
         showing<SimpleCurveContainer>([](auto& curve) { curve.getView().setMarker(0.35f); })},
        {[](Gallery& g) {
             // The meter comes from KickPeak's slot, which the test sets to 92.
             return g.build("COMPRESSOR", UIType::CompressorView,
                            {KickPeak, CompressorThreshold, CompressorRatio});
         },
         nullptr},
        {[](Gallery& g)
         {
             // Seven parameters, with SourcePeak's slot as the meter input.
             return g.build("MULTIBAND", UIType::MultibandCompressor,
                            {SourcePeak, CompressorThreshold, CompressorRatio, CompressorAttack,
                             CompressorRelease, CompressorMakeUp, KickVolume});
         },
         nullptr},
        {[](Gallery& g) {
             return g.build("SAMPLE", UIType::SampleView,
                            {KickPeak, KickPunch, KickDecay, KickBody, KickImpact});
         },
         showing<SampleViewContainer>(
             [](auto& sample)
             {
                 // Mono, 4000 samples. sin(0.02·i) repeats about every 314 samples, and the
                 // envelope falls to e⁻¹ at i = 1500 and to about 0.07 at the last sample.
                 juce::AudioBuffer<float> buffer(1, 4000);
                 for (int i = 0; i < 4000; ++i)
                     buffer.setSample(0, i,
                                      std::sin(0.02f * static_cast<float>(i)) *
                                          std::exp(-static_cast<float>(i) / 1500.0f));
                 sample.updateSampleBuf(buffer);
                 // Markers as fractions of the buffer: start at 0.05, loop from 0.4, end at 0.85.
                 // Both read heads (0.5, 0.62) fall inside the loop.
                 sample.onStartValueChanged(0.05f);
                 sample.onLoopStartValueChanged(0.4f);
                 sample.onEndValueChanged(0.85f);
                 sample.updateCrossfade(0.3f);
                 sample.getSampleView().getReadHeadsView().setReadHeads({0.5f, 0.62f});
             })},
    };
    return rows;
}
} // namespace

TEST(ContainerGallery, EveryKindSideBySide)
{
    Gallery gallery;
    auto& processor = gallery.processor;
    // Something to show.
    processor.setValue(KickPunch, 70.0f);
    processor.setValue(KickDecay, 450.0f);
    processor.setValue(SequenceLength, 13.0f);
    processor.setValue(GhostMode, 1.0f);
    processor.setValue(CompressorThreshold, -24.0f);
    processor.setValue(CompressorRatio, 4.0f);
    // 60% of the maximum, not of the range, so the result depends on where KickHardness starts.
    processor.setValue(KickHardness, processor.parameter(KickHardness)->max * 0.6f);
    // Exact midpoint of KickTune's range.
    processor.setValue(KickTune,
                       (processor.parameter(KickTune)->min + processor.parameter(KickTune)->max) * 0.5f);
    // Meter values go straight into the kernel's value slots, standing in for what the engine
    // would publish while playing.
    processor.get().getKernel()->setValueSlot(KickPeak, 92.0f);
    processor.get().getKernel()->setValueSlot(SourcePeak, 88.0f);

    constexpr int columns = 5;
    constexpr int cellWidth = 300;
    constexpr int cellHeight = 220;
    const auto& rows = galleryRows();
    // Ceiling division: 20 rows in 5 columns gives (20 + 4) / 5 = 4 rows, so the board is 1500 ×
    // 880.
    const int rowCount = (static_cast<int>(rows.size()) + columns - 1) / columns;
    juce::Component board;
    board.setSize(columns * cellWidth, rowCount * cellHeight);
    const juce::Colour colours[] = {Korven::blue, Korven::orange, Korven::green, Korven::mauve, Korven::red};
    // Keeps every container alive until the checks finish; `addAndMakeVisible` does not take
    // ownership in JUCE.
    std::vector<std::unique_ptr<UIContainer>> kinds;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto container = rows[i].make(gallery);
        ASSERT_NE(container, nullptr) << i;
        // Colours cycle by index, so row 7 gets `colours[2]`. The check below uses the same index
        // to find the expected colour.
        container->setMainColor(colours[i % 5]);
        processor.attach(*container);
        // Row-major placement: i = 7 lands at x = 600, y = 220. A 6-pixel margin then gives bounds
        // (606, 226, 288, 208).
        const int x = static_cast<int>(i) % columns * cellWidth;
        const int y = static_cast<int>(i) / columns * cellHeight;
        container->setBounds(x + 6, y + 6, cellWidth - 12, cellHeight - 12);
        board.addAndMakeVisible(*container);
        // `show` runs after `update`, so the values it sets are the last ones written before the
        // snapshot.
        container->update();
        if (rows[i].show)
            rows[i].show(*container);
        kinds.push_back(std::move(container));
    }
    // Renders the whole board once; every cell is checked against this single image.
    const auto image = snapshot(board, "container-gallery");
    // Each kind draws something in its cell besides its title, in its own colour or white.
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        // Excludes the title strip, so a cell that drew only its title fails.
        const auto below = kinds[i]->getBounds().withTrimmedTop(static_cast<int>(kinds[i]->getLabelHeight()));
        // If 99% or more of the area is background colour, the kind drew essentially nothing.
        EXPECT_LT(coverage(image, below, Korven::background), 0.99f) << kinds[i]->getTitle();
        // Cell colour and white together must cover more than 0.3% of the area under the title.
        EXPECT_GT(coverage(image, below, colours[i % 5]) + coverage(image, below, juce::Colours::white),
                  0.003f)
            << kinds[i]->getTitle();
    }
}
