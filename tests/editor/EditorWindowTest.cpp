// The product's window through a real processor: controls, layout, size limits, reopening and the
// running-step flash.

#include "EditorTestSupport.h"

#include "KorvenBrimvaleParameterList.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "UI/Page.h"
#include "UI/Section.h"

#include <functional>
#include <set>

using namespace edtest;

namespace
{
struct WindowTest : ::testing::Test
{
    WindowTest() : processor(dynamic_cast<PluginProcessor*>(createPluginFilter())) {}

    std::unique_ptr<PluginProcessor> processor;
};
} // namespace

TEST_F(WindowTest, RegistersTheTwentyTwoDesignedControlsAndConfiguresStepsAndMeters)
{
    // Until a window opens the kernel runs no meters.
    EXPECT_FALSE(processor->getKernel()->modulationFeedbackEnabled);
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    EXPECT_TRUE(processor->getKernel()->modulationFeedbackEnabled);
    std::set<int> ids;
    for (const auto& entry : editor->getControls())
        ids.insert(entry.first);
    std::set<int> expected{1};
    for (int id = 17; id <= 37; ++id)
        expected.insert(id);
    EXPECT_EQ(ids, expected); // no Trigger (0), no container of its own for Step02..Step16

    EXPECT_FALSE(editor->getControl(1)->getLabelHeight() > 0.0f);
    EXPECT_FALSE(dynamic_cast<PeakMeterContainer*>(editor->getControl(36))->getView().isDecibel);
    EXPECT_TRUE(dynamic_cast<PeakMeterContainer*>(editor->getControl(37))->getView().isUp);
    EXPECT_EQ(editor->getControl(36)->getTitle(), "");
    EXPECT_EQ(editor->getControl(27)->getTitle(), "DECAY");

    // Records of the extra step ids take the sequencer section's colour, the DUCKER's are orange.
    EXPECT_EQ(editor->getDesign().uiSettings[9].colour, Korven::blue);
    EXPECT_EQ(editor->getDesign().uiSettings[32].colour, Korven::orange);
    EXPECT_EQ(editor->getStepView()->getSequencerLength(),
              static_cast<int>(hostValue(*processor, "SequenceLength")));
    EXPECT_FALSE(editor->getPageSelector().isVisible());
}

TEST_F(WindowTest, LayoutAtNominalSizeAndAtTheLimits)
{
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 632);
    EXPECT_EQ(constrainer->getMinimumHeight(), 264);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1185);
    EXPECT_EQ(constrainer->getMaximumHeight(), 495);
    EXPECT_NEAR(constrainer->getFixedAspectRatio(), 790.0 / 330.0, 1e-3);

    struct Case
    {
        int w, h;
    };
    for (const Case c : {Case{790, 330}, Case{632, 264}, Case{1185, 495}})
    {
        editor->setSize(c.w, c.h);
        auto* header = editor->getHeader();
        const float headerHeight = editor->getMetrics().getHeaderHeight();
        const int hh = static_cast<int>(headerHeight);
        EXPECT_EQ(header->getBounds(), juce::Rectangle<int>(0, 0, c.w, hh)) << c.w;
        auto* page = editor->getDesign().uiStack.at(0);
        // One page: no page-selector band, the page starts right below the header.
        EXPECT_EQ(page->getBounds(),
                  juce::Rectangle<int>(0, hh, c.w, static_cast<int>(static_cast<float>(c.h) - headerHeight)))
            << c.w;
        const juce::Rectangle<int> overlay(0, juce::roundToInt(headerHeight), c.w,
                                           juce::roundToInt(static_cast<float>(c.h) - headerHeight));
        EXPECT_EQ(editor->getControlEditor().getBounds(), overlay);
        EXPECT_EQ(header->getPresetBrowser().getBounds(), overlay);
        EXPECT_EQ(header->getAboutOverlay().getBounds(), overlay);
        // KICK takes two thirds of the upper row, DUCKER one third; the strip is below both.
        auto* design = dynamic_cast<BrimvaleDesign*>(&editor->getDesign());
        EXPECT_NEAR(design->kickSection->getWidth(), 2 * design->duckerSection->getWidth(), 2) << c.w;
        EXPECT_GE(design->sequencerSection->getY(), design->kickSection->getBottom() - 1) << c.w;
        EXPECT_EQ(design->kickSection->getControl(27)->getParentComponent(), design->kickSection.get());
        EXPECT_EQ(processor->storedWidth, static_cast<float>(c.w));
        EXPECT_EQ(processor->storedHeight, static_cast<float>(c.h));
    }
}

TEST_F(WindowTest, ReopeningRestoresTheSizeAndThePage)
{
    {
        std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
        EXPECT_TRUE(processor->hasStoredSize);
        editor->setSize(1000, 418);
        editor->onPageSelected(0);
    }
    processor->currentPageIndex = 0;
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    EXPECT_EQ(editor->getWidth(), 1000);
    EXPECT_EQ(editor->getHeight(), 418);
    EXPECT_TRUE(editor->getDesign().uiStack.at(0)->isVisible());
    // The kernel publishes modulated values only while a window is open.
    EXPECT_TRUE(processor->getKernel()->modulationFeedbackEnabled);
    editor.reset();
    EXPECT_FALSE(processor->getKernel()->modulationFeedbackEnabled);
}

TEST_F(WindowTest, RunningStepFlashFollowsTheStepPosition)
{
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    // The real kernel has not run: no step yet.
    EXPECT_EQ(editor->stepPosition(), -1);

    int position = -1;
    editor->stepPosition = [&position] { return position; };
    auto& step = *editor->getStepView()->steps.at(3);
    const auto finishFlash = [&step]
    {
        for (int i = 0; i < 100 && step.isBlinking(); ++i)
            step.update();
    };

    position = 3;
    editor->refresh();
    EXPECT_TRUE(step.isBlinking());
    finishFlash();
    ASSERT_FALSE(step.isBlinking());
    editor->refresh(); // the same step again: no second flash
    EXPECT_FALSE(step.isBlinking());
    position = -1; // nothing flashes, but -1 is remembered
    editor->refresh();
    EXPECT_EQ(editor->getLastStep(), -1);
    EXPECT_FALSE(step.isBlinking());
    position = 3; // so the same step flashes again after the gap
    editor->refresh();
    EXPECT_TRUE(step.isBlinking());
    EXPECT_EQ(editor->getLastStep(), 3);
}

TEST_F(WindowTest, RefreshSlowsWhileNothingMovesAndStopsWhileHidden)
{
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    int position = -1;
    editor->stepPosition = [&position] { return position; };
    editor->setVisible(true);
    const int full = editor->getDesign().getRefreshRate();
    const int idle = Editor::kIdleRefreshHz;
    EXPECT_EQ(editor->getRefreshRate(), full);
    const auto stillForASecond = [&editor]
    {
        for (int i = 0; i <= editor->getDesign().getRefreshRate(); ++i)
            editor->refresh();
    };
    stillForASecond();
    EXPECT_EQ(editor->getRefreshRate(), idle);

    const struct
    {
        const char* what;
        std::function<void()> move;
    } movements[] = {
        {"a parameter", [this] { setHostValue(*processor, "KickDecay", 420.0f); }},
        {"a meter's value", [this] { processor->getKernel()->setValueSlot(Brimvale::KickPeak, 0.5f); }},
        {"the playing step", [&position] { position = 5; }},
        {"the length of the sequence", [this] { setHostValue(*processor, "SequenceLength", 7.0f); }},
    };
    for (const auto& movement : movements)
    {
        movement.move();
        editor->refresh();
        EXPECT_EQ(editor->getRefreshRate(), full) << movement.what;
        stillForASecond();
        EXPECT_EQ(editor->getRefreshRate(), idle) << movement.what;
    }

    editor->setVisible(false);
    EXPECT_EQ(editor->getRefreshRate(), 0);
    editor->setVisible(true);
    EXPECT_EQ(editor->getRefreshRate(), full);
}

TEST_F(WindowTest, SequenceLengthAndResolutionReachTheStepView)
{
    std::unique_ptr<BrimvaleEditor> editor(openEditor(*processor));
    setHostValue(*processor, "SequenceLength", 12);
    setHostValue(*processor, "StepsPerBeat", 4);
    editor->refresh();
    EXPECT_EQ(editor->getStepView()->getSequencerLength(), 12);
    EXPECT_EQ(editor->getStepView()->getResolution(), 8.0f);
    EXPECT_EQ(editor->resolutionFor(9.0f), 8.0f); // out of the table: clamped
    EXPECT_EQ(editor->resolutionFor(-3.0f), 2.0f);
}

namespace
{
// The product's design with one group of each kind: DECAY (27) is greyed while GHOST (29) is off,
// and MIDI IN (35) shows BODY (23) when off and IMPACT (24) when on. The design owns its groups.
class GroupedDesign : public BrimvaleDesign
{
public:
    GroupedDesign() : greying(std::make_unique<ParameterGroup>()), swapping(std::make_unique<MutableGroup>())
    {
        greying->conditions.emplace_back().parameterId = 29;
        greying->controls = {27};
        swapping->parameterId = 35;
        swapping->controlSets = {{23}, {24}};
    }

    std::vector<ParameterGroup*> getParameterGroups() override { return {greying.get()}; }
    std::vector<MutableGroup*> getMutableGroups() override { return {swapping.get()}; }

private:
    std::unique_ptr<ParameterGroup> greying;
    std::unique_ptr<MutableGroup> swapping;
};
} // namespace

TEST_F(WindowTest, DesignGroupsGreyAndSwapTheirControls)
{
    setHostValue(*processor, "GhostMode", 0.0f);
    setHostValue(*processor, "MidiNotes", 0.0f);
    auto design = std::make_unique<GroupedDesign>();
    design->createLayout();
    auto editor =
        std::make_unique<BrimvaleEditor>(*processor, std::move(design), std::make_unique<ContainerBuilder>());
    auto* decay = editor->getControl(27);
    auto* body = editor->getControl(23);
    auto* impact = editor->getControl(24);

    // Evaluated once the window is built.
    EXPECT_TRUE(decay->getIsGrey());
    EXPECT_TRUE(body->isVisible());
    EXPECT_FALSE(impact->isVisible());

    // Followed on the next refresh.
    setHostValue(*processor, "GhostMode", 1.0f);
    setHostValue(*processor, "MidiNotes", 1.0f);
    editor->refresh();
    EXPECT_FALSE(decay->getIsGrey());
    EXPECT_FALSE(body->isVisible());
    EXPECT_TRUE(impact->isVisible());
}

namespace
{
// The window as a host would show it.
juce::Image render(juce::Component& window)
{
    juce::Image image(juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics g(image);
    window.paintEntireComponent(g, true);
    return image;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST_F(WindowTest, TwoWindowsAtDifferentSizesKeepTheirOwnScale)
{
    // Two instances of the plug-in, both windows open: one at the design size, one at 1.5 times.
    std::unique_ptr<PluginProcessor> other(dynamic_cast<PluginProcessor*>(createPluginFilter()));
    std::unique_ptr<BrimvaleEditor> small(openEditor(*processor));
    small->setSize(790, 330);
    const auto smallBefore = render(*small);
    const auto headerBefore = small->getHeader()->getBounds();
    auto* decay = small->getControl(27);
    const float marginBefore = decay->getLeftMargin();
    const float labelBefore = decay->getLabelHeight();

    std::unique_ptr<BrimvaleEditor> large(openEditor(*other));
    large->setSize(1185, 495);

    // Each window and everything in it reads its own metrics.
    EXPECT_FLOAT_EQ(UIMetrics::of(decay).getCurrentRatio(), 1.0f);
    EXPECT_FLOAT_EQ(UIMetrics::of(large->getControl(27)).getCurrentRatio(), 1.5f);
    EXPECT_FLOAT_EQ(decay->getLeftMargin(), marginBefore);
    EXPECT_FLOAT_EQ(decay->getLabelHeight(), labelBefore);
    EXPECT_NEAR(large->getControl(27)->getLabelHeight(), 1.5f * labelBefore, 1e-3f);
    EXPECT_EQ(large->getHeader()->getHeight(),
              static_cast<int>(1.5f * small->getMetrics().getHeaderHeight()));

    // Either window, repainted after the other one was laid out, is unchanged to the pixel.
    EXPECT_TRUE(samePixels(render(*small), smallBefore));
    const auto largeBefore = render(*large);
    small->resized();
    EXPECT_EQ(small->getHeader()->getBounds(), headerBefore);
    EXPECT_TRUE(samePixels(render(*large), largeBefore));
}

namespace
{
// The product's design with three faults: TUNE (22) is a double slider without its second
// parameter, DECAY (27) names an extra parameter beyond the list, and the sequencer (Step01) has no
// control.
class FaultyDesign : public BrimvaleDesign
{
public:
    std::map<int, ParameterUISettings> getUiSettings() override
    {
        auto settings = BrimvaleDesign::getUiSettings();
        settings[22] = ParameterUISettings("TUNE", UIType::DoubleSlider);
        settings[25] = ParameterUISettings("PUNCH", 99);
        settings[27] = ParameterUISettings("DECAY", UIType::Slider, {999});
        settings.erase(1);
        return settings;
    }
};

struct LogCapture : juce::Logger
{
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};
} // namespace

TEST_F(WindowTest, DesignFaultsLeaveControlsOutInsteadOfThrowingToTheHost)
{
    auto design = std::make_unique<FaultyDesign>();
    design->createLayout();
    std::unique_ptr<BrimvaleEditor> editor;
    LogCapture log;
    juce::Logger::setCurrentLogger(&log);
    ASSERT_NO_THROW(editor = std::make_unique<BrimvaleEditor>(*processor, std::move(design),
                                                              std::make_unique<ContainerBuilder>()));
    juce::Logger::setCurrentLogger(nullptr);
    EXPECT_EQ(editor->getControl(22), nullptr);
    EXPECT_EQ(editor->getControl(25), nullptr);
    EXPECT_EQ(editor->getControl(27), nullptr);
    // Each fault is named once, with its parameter and what is wrong.
    EXPECT_EQ(log.lines,
              juce::StringArray(
                  {"Editor: no control for KickTune: its kind (code 1) needs 1 more extra parameters",
                   "Editor: no control for KickPunch: no control kind has code 99",
                   "Editor: no control for KickDecay: an extra parameter id is outside the parameter list"}));
    EXPECT_EQ(editor->getStepView(), nullptr);
    EXPECT_NE(editor->getControl(26), nullptr); // the sound controls are all there
    editor->refresh();                          // no step display to refresh
}
