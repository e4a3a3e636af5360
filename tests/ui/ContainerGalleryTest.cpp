// One picture of every container kind of the library side by side, for a person to look at
// (written to BRIMVALE_UI_SNAPSHOT_DIR as container-gallery.png). Each kind is built from its type
// code with parameters that show it at work: the plug-in's own where they fit, and free-standing
// ones (frequencies, resonances) where the plug-in has none; those are not in the tree, so the
// kind shows their defaults.

#include "UiTestSupport.h"

#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/TimeStopXYControl/TimeStopXYControlContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace uitest;

namespace
{
struct Gallery
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    std::vector<std::unique_ptr<Parameter>> freeParameters;
    // What a row shows once the kinds have been attached and refreshed.
    std::vector<std::function<void()>> afterRefresh;

    ParameterBase* product(int id) { return processor.entry(id); }
    // A parameter outside the plug-in's tree, shown at its default.
    ParameterBase* free(const char* name, float min, float max, float value, ParameterUnit unit)
    {
        freeParameters.push_back(std::make_unique<Parameter>(1000 + static_cast<int>(freeParameters.size()),
                                                             name, min, max, value, unit));
        return freeParameters.back().get();
    }
    std::unique_ptr<UIContainer> build(ParameterBase* main, const char* title, UIType type,
                                       std::vector<ParameterBase*> extras = {},
                                       std::vector<std::string> names = {},
                                       std::vector<juce::Colour> colours = {})
    {
        return std::unique_ptr<UIContainer>(
            builder.build(main, title, static_cast<int>(type), extras, names, colours));
    }
};

struct GalleryRow
{
    std::function<std::unique_ptr<UIContainer>(Gallery&)> make;
};

// One row per kind, in type order.
const std::vector<GalleryRow>& galleryRows()
{
    using U = ParameterUnit;
    static const std::vector<GalleryRow> rows{
        {[](Gallery& g)
         {
             return g.build(g.free("LowSplit", 20, 20000, 180, U::Frequency), "Double slider",
                            UIType::DoubleSlider, {g.free("HighSplit", 20, 20000, 2400, U::Frequency)}, {},
                            {Korven::blue, Korven::yellow, Korven::orange});
         }},
        {[](Gallery& g)
         {
             return g.build(g.product(GhostMode), "On/off group", UIType::OnOffGroup,
                            {g.product(MidiNotes), g.product(Trigger)}, {"GHOST", "MIDI", "TRIG"});
         }},
        {[](Gallery& g) {
            return g.build(g.product(SequenceLength), "Bit flags", UIType::BitFlagsGroup, {},
                           {"1", "2", "4", "8"});
        }},
        {[](Gallery& g)
         { return g.build(g.product(KickPunch), "XY pad", UIType::XYControl, {g.product(KickHardness)}); }},
        {[](Gallery& g)
         {
             auto c = g.build(g.product(KickPunch), "Time stop", UIType::TimeStopXYControl,
                              {g.product(KickHardness), g.product(KickDecay)});
             dynamic_cast<TimeStopXYControlContainer&>(*c).setSpeed(0.45f);
             return c;
         }},
        {[](Gallery& g)
         { return g.build(g.product(KickHardness), "XY MIDI pad", UIType::XYMidi, {g.product(KickPunch)}); }},
        {[](Gallery& g)
         {
             return g.build(g.free("Cutoff", 20, 5000, 1200, U::Frequency), "Filter", UIType::Filter,
                            {g.free("Q", 0.1f, 10, 2.5f, U::Generic)});
         }},
        {[](Gallery& g)
         {
             return g.build(
                 g.free("LPFreq", 20, 20000, 5000, U::Frequency), "Double filter", UIType::DoubleFilter,
                 {g.free("LPRes", 0, 24, 6, U::Decibels), g.free("HPFreq", 20, 20000, 120, U::Frequency),
                  g.free("HPRes", 0, 24, 3, U::Decibels)});
         }},
        {[](Gallery& g)
         {
             // The kick meter's slot publishes one float, not two: the frequencies are shown
             // directly, after the refresh has read the slot.
             auto c = g.build(g.product(KickPeak), "Firefly", UIType::FireflyView);
             g.afterRefresh.push_back(
                 [&firefly = dynamic_cast<FireflyViewContainer&>(*c)]
                 {
                     firefly.showFrequency(0, 110.0f);
                     firefly.showFrequency(1, 1337.0f);
                 });
             return c;
         }},
        {[](Gallery& g)
         {
             // Curve amount from KickPunch, the published position from the kick meter's slot,
             // the mode from GhostMode.
             return g.build(g.product(KickPunch), "Simple curve", UIType::SimpleCurve,
                            {g.product(KickPeak), g.product(GhostMode)});
         }},
    };
    return rows;
}
} // namespace

TEST(ContainerGallery, EveryKindSideBySide)
{
    Gallery gallery;
    CommonLookAndFeel::initValues(330.0f, false, false);
    // Something to show.
    gallery.processor.setValue(KickPunch, 70.0f);
    gallery.processor.setValue(KickHardness, 35.0f);
    gallery.processor.setValue(KickDecay, 450.0f);
    gallery.processor.setValue(SequenceLength, 13.0f);
    gallery.processor.setValue(GhostMode, 1.0f);
    gallery.processor.get().getKernel()->setValueSlot(KickPeak, 0.35f);

    constexpr int cellWidth = 240;
    constexpr int cellHeight = 180;
    constexpr int columns = 5;
    const auto& rows = galleryRows();
    const int rowCount = (static_cast<int>(rows.size()) + columns - 1) / columns;
    juce::Component board;
    board.setSize(cellWidth * columns, cellHeight * rowCount);
    std::vector<std::unique_ptr<UIContainer>> kinds;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto container = rows[i].make(gallery);
        ASSERT_NE(container, nullptr) << i;
        container->attach(gallery.processor.tree());
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        container->setBounds(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
        container->update();
        board.addAndMakeVisible(*container);
        kinds.push_back(std::move(container));
    }
    for (auto& show : gallery.afterRefresh)
        show();
    const auto image = snapshot(board, "container-gallery");
    // Each kind draws something in its cell besides its title.
    for (const auto& kind : kinds)
    {
        const auto below = kind->getBounds().withTrimmedTop(static_cast<int>(kind->getLabelHeight()));
        EXPECT_LT(coverage(image, below, Korven::background), 0.97f) << kind->getTitle();
    }
}
