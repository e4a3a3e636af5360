// Pictures for a person to look at: every control kind of the product, and the product's full
// KICK / DUCKER / sequencer layout, rendered headlessly into BRIMVALE_UI_SNAPSHOT_DIR. The checks
// here only make sure that each picture shows something in the right colours; the pictures are
// the point.

#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "UI/Page.h"
#include "UI/Section.h"

#include <gtest/gtest.h>

#include <map>

using namespace uitest;

namespace
{
// The product's control table: id -> (title, type, names).
struct Row
{
    // Drawn over the control; empty for the two peak entries.
    const char* title;
    // A kind code passed to ContainerBuilder::build. 18 is the only one that make() handles
    // itself.
    int type;
    // Extra strings passed to the builder, such as the pipe-separated waveform name for
    // KickWaveform.
    std::vector<std::string> names;
};

const std::map<int, Row>& productControls()
{
    // A function-local static, built on the first call. Keyed by id, so ProductLayout walks the
    // controls in ascending id order.
    static const std::map<int, Row> rows{
        {SequenceLength, {"SEQ. LEN.", 2, {}}},
        {StepsPerBeat, {"STEPS RES.", 2, {}}},
        {Groove, {"GROOVE", 2, {}}},
        {KickTune, {"TUNE", 0, {}}},
        {KickWaveform, {"WAVEFORM", 3, {"waveform|sin|tri"}}},
        {KickHardness, {"HARDNESS", 2, {}}},
        {KickBody, {"BODY", 0, {}}},
        {KickImpact, {"IMPACT", 0, {}}},
        {KickPunch, {"PUNCH", 2, {}}},
        {KickPunchDecay, {"PUNCH DECAY", 2, {}}},
        {KickDecay, {"DECAY", 0, {}}},
        {GhostMode, {"GHOST", 4, {}}},
        {KickVolume, {"GAIN", 0, {}}},
        {CompressorThreshold, {"THRESHOLD", 0, {}}},
        {CompressorAttack, {"ATTACK", 2, {}}},
        {CompressorRelease, {"RELEASE", 2, {}}},
        {CompressorRatio, {"RATIO", 0, {}}},
        {CompressorMakeUp, {"MAKEUP", 0, {}}},
        {KickPeak, {"", 14, {}}},
        {SourcePeak, {"", 14, {}}},
        {MidiNotes, {"MIDI IN", 4, {}}},
        {Step01, {"SEQUENCER", 18, {}}},
    };
    return rows;
}

class Snapshots : public testing::Test
{
protected:
    void SetUp() override
    {
        // Sets the shared metrics before any container is built or sized.
        CommonLookAndFeel::initValues(330.0f, false, false);
        // Something to show: a kick pattern, a ghosted kick, levels on both meters.
        for (int i = 0; i < 16; ++i)
            processor.setValue(Step01 + i, i % 4 == 0 ? 127.0f : (i % 4 == 2 ? 64.0f : 0.0f));
        // The ghost switch is shown on; MidiNotes keeps its default for the second on/off picture.
        processor.setValue(GhostMode, 1.0f);
        processor.setValue(KickWaveform, 0.5f);
        // Levels are written straight into the kernel's value slots, not through the parameter
        // setter.
        processor.get().getKernel()->setValueSlot(KickPeak, 0.6f);
        processor.get().getKernel()->setValueSlot(SourcePeak, 85.0f);
    }

    // Looks up the row (at throws for an id not in the table), builds the container, attaches it
    // to the processor and hands ownership to the caller.
    std::unique_ptr<UIContainer> make(int id)
    {
        const auto& row = productControls().at(id);
        std::vector<ParameterBase*> extras;
        // The ids from Step01 + 1 through Step16 are walked as consecutive integers and given to
        // the builder as extra entries.
        if (row.type == 18)
            for (int step = Step01 + 1; step <= int{Step16}; ++step)
                extras.push_back(processor.entry(step));
        std::unique_ptr<UIContainer> container(
            builder.build(processor.entry(id), row.title, row.type, extras, row.names, {}));
        processor.attach(*container);
        return container;
    }

    ProcessorFixture processor;
    ContainerBuilder builder;
};
} // namespace

TEST_F(Snapshots, EachControlKind)
{
    struct Shot
    {
        int id;
        int width;
        int height;
        const char* file;
    };
    for (auto shot :
         {Shot{KickDecay, 70, 200, "control-bar-slider"}, Shot{KickPunch, 100, 100, "control-knob"},
          Shot{KickWaveform, 100, 100, "control-waveform-knob"}, Shot{GhostMode, 70, 60, "control-on-off"},
          Shot{MidiNotes, 70, 60, "control-on-off-off"}, Shot{KickPeak, 40, 200, "control-kick-meter"},
          Shot{Step01, 640, 90, "control-step-sequencer"}})
    {
        auto container = make(shot.id);
        container->setMainColor(Korven::blue);
        // Meters are shown on a linear scale here.
        if (auto* meter = dynamic_cast<PeakMeterContainer*>(container.get()))
        {
            meter->setIsDecibel(false);
            meter->update();
        }
        if (auto* steps = dynamic_cast<StepSequencerContainer*>(container.get()))
        {
            // A resolution of 4 and a blinking step 4, so that the picture shows a highlighted
            // step.
            steps->setResolution(4.0f);
            steps->blinkStep(4);
        }
        container->update();
        container->setSize(shot.width, shot.height);
        container->update();
        // The image that snapshot returns is also what the colour check below measures.
        const auto image = snapshot(*container, shot.file);
        // Every control draws in its main colour or in white, somewhere.
        const float drawn = coverage(image, image.getBounds(), Korven::blue) +
                            coverage(image, image.getBounds(), juce::Colours::white);
        // At least 0.2 % of the pixels must be blue or white.
        EXPECT_GT(drawn, 0.002f) << shot.file;
    }
}

TEST_F(Snapshots, ProductLayout)
{
    // The product's page: KICK and DUCKER side by side, the MIDI switch and the sequencer below.
    auto slot = [](int id, float height) { return UIParameter{id, height, 0.0f, 1.0f}; };
    Section kick({{{slot(SequenceLength, 1), slot(StepsPerBeat, 1), slot(Groove, 1)}, 1.2f},
                  {{slot(KickTune, 3)}, 1.0f},
                  {{slot(KickWaveform, 1.5f), slot(KickHardness, 1.5f)}, 1.5f},
                  {{slot(KickBody, 3)}, 1.0f},
                  {{slot(KickImpact, 3)}, 1.0f},
                  {{slot(KickPunch, 1.5f), slot(KickPunchDecay, 1.5f)}, 1.5f},
                  {{slot(KickDecay, 3)}, 1.0f},
                  {{slot(GhostMode, 0.8f), slot(KickVolume, 2.2f)}, 1.0f},
                  {{slot(KickPeak, 3)}, 0.5f}},
                 "KICK", Korven::blue);
    Section ducker({{{slot(SourcePeak, 3)}, 0.5f},
                    {{slot(CompressorThreshold, 3)}, 1.0f},
                    {{slot(CompressorAttack, 1.5f), slot(CompressorRelease, 1.5f)}, 1.5f},
                    {{slot(CompressorRatio, 3)}, 1.0f},
                    {{slot(CompressorMakeUp, 3)}, 1.0f}},
                   "DUCKER", Korven::orange);
    Section sequencer({{{slot(MidiNotes, 1)}, 1.0f}, {{slot(Step01, 1)}, 16.0f}}, "", Korven::blue, {}, true,
                      false);
    Page page({{&kick, 2.0f, 0, 1.0f}, {&ducker, 1.0f, 0, 1.0f}, {&sequencer, 3.0f, 1, 0.35f}}, "");

    std::vector<std::unique_ptr<UIContainer>> controls;
    // Each control is handed to the first section that lists its id.
    for (const auto& [id, row] : productControls())
    {
        auto container = make(id);
        for (Section* section : {&kick, &ducker, &sequencer})
            if (section->containsParam(id))
            {
                section->addControl(id, container.get());
                break;
            }
        // The section keeps only the raw pointer, so the vector owns the control; moving the
        // unique_ptr does not move the object, so the pointer stays valid.
        controls.push_back(std::move(container));
    }
    // Run only after every control has been added to its section.
    for (Section* section : {&kick, &ducker, &sequencer})
        section->initControls();
    auto* steps = dynamic_cast<StepSequencerContainer*>(
        kick.getControl(Step01) != nullptr ? kick.getControl(Step01) : sequencer.getControl(Step01));
    ASSERT_NE(steps, nullptr);
    steps->setDisplayTitle(false);
    steps->setResolution(4.0f);
    steps->setSequencerLength(16);
    // A cast to a reference throws std::bad_cast if the control is not a peak meter.
    dynamic_cast<PeakMeterContainer&>(*kick.getControl(KickPeak)).setIsDecibel(false);
    dynamic_cast<PeakMeterContainer&>(*ducker.getControl(SourcePeak)).setIsUp(true);

    for (auto [width, height, name] : {std::tuple{790, 330, "layout-790x330"},
                                       {632, 264, "layout-632x264"},
                                       {1185, 495, "layout-1185x495"}})
    {
        // The window's height drives the metrics; the page gets what the header leaves.
        CommonLookAndFeel::setCurrentWindowHeight(static_cast<float>(height));
        // Read after the window height is set, since that height drives the metrics.
        const int header = static_cast<int>(CommonLookAndFeel::getHeaderHeight());
        page.setSize(width, height - header);
        // Every control is refreshed after each resize, before the picture is taken.
        for (auto& c : controls)
            c->update();
        const auto image = snapshot(page, name);
        // KICK is blue, DUCKER orange: their titles and controls show in their own colours.
        EXPECT_GT(coverage(image, kick.getBounds(), Korven::blue), 0.02f) << name;
        EXPECT_GT(coverage(image, ducker.getBounds(), Korven::orange), 0.02f) << name;
        // Orange must be almost absent from KICK.
        EXPECT_LT(coverage(image, kick.getBounds(), Korven::orange), 0.001f) << name;
    }
    // Restores height 330, the value that initValues was given, for the tests that run later.
    CommonLookAndFeel::setCurrentWindowHeight(330.0f);
}
