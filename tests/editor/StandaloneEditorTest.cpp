// The Standalone's window: the transport bar above the product's window, what its controls set, and
// that its settings outlive the window in a settings file of their own.

#include "EditorTestSupport.h"

#include "Basics/StandaloneTransport.h"
#include "UI/StandaloneEditor.h"

using namespace edtest;

namespace
{
// A processor as the Standalone builds it (the wrapper type is read when it is made).
std::unique_ptr<BrimvaleProcessor> makeStandaloneProcessor()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    auto processor =
        std::make_unique<BrimvaleProcessor>(std::make_unique<KorvenBrimvaleDSPKernel>(), brimvaleProduct(),
                                            nullptr, BrimvaleProcessor::makeBuses());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

template <typename Child> Child* findChild(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<Child*>(child))
            return found;
    return nullptr;
}

// The bar's sync source menu (the one offering the MIDI clock).
juce::ComboBox* findSourceMenu(juce::Component& bar)
{
    for (auto* child : bar.getChildren())
        if (auto* menu = dynamic_cast<juce::ComboBox*>(child))
            for (int i = 0; i < menu->getNumItems(); ++i)
                if (menu->getItemText(i) == "MIDI clock")
                    return menu;
    return nullptr;
}

// The Standalone's settings file, emptied so that a file left by an earlier run does not decide what
// a test sees.
juce::PropertiesFile::Options freshStandaloneSettings()
{
    auto options = UserPresetStore::getSettingsFileOptions(brimvaleProduct());
    options.applicationName += " Standalone";
    options.getDefaultFile().deleteFile();
    return options;
}

// The tempo the settings file holds now, or -1 when it holds none.
double savedTempo(const juce::PropertiesFile::Options& options)
{
    return juce::PropertiesFile(options).getDoubleValue("transportTempo", -1.0);
}
} // namespace

TEST(StandaloneEditor, TheTransportBarSitsAboveTheWindowInTheStandaloneOnly)
{
    PresetProcessor plugin;
    std::unique_ptr<juce::AudioProcessorEditor> pluginWindow(plugin.createEditor());
    EXPECT_NE(dynamic_cast<BrimvaleEditor*>(pluginWindow.get()), nullptr);

    auto processor = makeStandaloneProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> window(processor->createEditor());
    auto* standalone = dynamic_cast<StandaloneEditor*>(window.get());
    ASSERT_NE(standalone, nullptr);
    auto& bar = standalone->getTransportBar();
    auto& editor = standalone->getEditor();
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, editor.getWidth(), TransportBar::preferredHeight));
    EXPECT_EQ(editor.getY(), TransportBar::preferredHeight);
    EXPECT_EQ(window->getHeight(), editor.getHeight() + TransportBar::preferredHeight);

    // The editor's own resizing carries the window along.
    editor.setSize(editor.getWidth() * 3 / 2, editor.getHeight() * 3 / 2);
    EXPECT_EQ(window->getWidth(), editor.getWidth());
    EXPECT_EQ(window->getHeight(), editor.getHeight() + TransportBar::preferredHeight);

    const auto image = uitest::snapshot(*window, "standalone-window");
    EXPECT_GT(uitest::coverage(image, bar.getBounds(), Korven::background.darker(0.4f)), 0.3f);
}

TEST(StandaloneEditor, PlayTapAndSourceDriveTheTransportAndTheSettingsPersist)
{
    freshStandaloneSettings();
    auto processor = makeStandaloneProcessor();
    processor->prepareToPlay(48000.0, 512);
    auto* transport = processor->getStandaloneTransport();
    ASSERT_NE(transport, nullptr);
    {
        std::unique_ptr<juce::AudioProcessorEditor> window(processor->createEditor());
        auto& bar = dynamic_cast<StandaloneEditor&>(*window).getTransportBar();
        auto* play = findChild<juce::TextButton>(bar);
        ASSERT_NE(play, nullptr);
        ASSERT_EQ(play->getButtonText(), "Play");
        // Standing, the bar looks for a start less often than it follows a playing position.
        EXPECT_EQ(bar.getRefreshRate(), TransportBar::kStillRefreshHz);

        // Taps half a second apart: 120 BPM; then a pause and faster taps: 150 BPM.
        for (const double at : {1.0, 1.5, 2.0, 2.5})
            bar.tap(at);
        EXPECT_NEAR(transport->getInternal().getTempo(), 120.0, 1.0e-9);
        for (const double at : {5.0, 5.4, 5.8})
            bar.tap(at);
        EXPECT_NEAR(transport->getInternal().getTempo(), 150.0, 1.0e-9);

        play->triggerClick();
        uitest::pumpMessages();
        EXPECT_TRUE(transport->getInternal().isPlaying());

        // Half a second at 150 BPM: bar 1, beat 2.
        juce::AudioBuffer<float> buffer(4, 480);
        juce::MidiBuffer midi;
        for (int block = 0; block < 50; ++block)
            processor->processBlock(buffer, midi);
        bar.refresh();
        EXPECT_EQ(bar.positionText(), "1 . 2");
        EXPECT_EQ(bar.getRefreshRate(), TransportBar::kPlayingRefreshHz);
        play->triggerClick();
        uitest::pumpMessages();
        processor->processBlock(buffer, midi); // the bar shows what the audio thread last played
        bar.refresh();
        EXPECT_FALSE(transport->getInternal().isPlaying());
        EXPECT_EQ(bar.getRefreshRate(), TransportBar::kStillRefreshHz);

        auto* beats = findChild<juce::ComboBox>(bar);
        ASSERT_NE(beats, nullptr);
        beats->setSelectedId(3, juce::sendNotificationSync);
        EXPECT_EQ(transport->getInternal().getBeatsPerBar(), 3);
    }

    // A new window (the next start of the Standalone) reads what the last one left.
    auto next = makeStandaloneProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> window(next->createEditor());
    EXPECT_NEAR(next->getStandaloneTransport()->getInternal().getTempo(), 150.0, 1.0e-9);
    EXPECT_EQ(next->getStandaloneTransport()->getInternal().getBeatsPerBar(), 3);
    // Not in the plug-in's state.
    juce::MemoryBlock state;
    next->getStateInformation(state);
    EXPECT_FALSE(state.toString().contains("transport"));
}

TEST(StandaloneEditor, AfterFollowingAClockTheTempoShowsAndEditsTheInternalOneAgain)
{
    freshStandaloneSettings();
    auto processor = makeStandaloneProcessor();
    processor->prepareToPlay(48000.0, 512);
    auto* transport = processor->getStandaloneTransport();
    ASSERT_NE(transport, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> window(processor->createEditor());
    auto& bar = dynamic_cast<StandaloneEditor&>(*window).getTransportBar();
    auto* tempo = findChild<juce::Slider>(bar);
    auto* source = findSourceMenu(bar);
    ASSERT_NE(tempo, nullptr);
    ASSERT_NE(source, nullptr);
    tempo->setValue(100.0, juce::sendNotificationSync);
    ASSERT_NEAR(transport->getInternal().getTempo(), 100.0, 1.0e-9);

    // A drum machine's clock at 140 BPM: Start, then two beats of ticks, in blocks as the device runs.
    source->setSelectedId(2, juce::sendNotificationSync);
    const double tick = 60.0 * 48000.0 / (140.0 * 24.0);
    juce::AudioBuffer<float> buffer(4, 512);
    juce::MidiBuffer midi;
    int nextTick = 0;
    for (int64_t blockStart = 0; blockStart < 48000; blockStart += 512)
    {
        buffer.clear();
        midi.clear();
        if (blockStart == 0)
            midi.addEvent(juce::MidiMessage(0xfa), 0);
        for (; nextTick < 48 && 100.0 + nextTick * tick < static_cast<double>(blockStart + 512); ++nextTick)
            midi.addEvent(juce::MidiMessage(0xf8), static_cast<int>(std::llround(100.0 + nextTick * tick)) -
                                                       static_cast<int>(blockStart));
        processor->processBlock(buffer, midi);
    }
    bar.refresh();
    ASSERT_TRUE(transport->isPlaying());
    EXPECT_NEAR(tempo->getValue(), 140.0, 0.5);

    // Back to the internal transport, which still runs at its own tempo: the bar shows that one, and
    // an edit starts from it.
    source->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(tempo->isEnabled());
    EXPECT_NEAR(tempo->getValue(), 100.0, 1.0e-9);
    buffer.clear();
    midi.clear();
    processor->processBlock(buffer, midi);
    bar.refresh();
    EXPECT_NEAR(tempo->getValue(), 100.0, 1.0e-9);
    EXPECT_NEAR(transport->getTempo(), 100.0, 1.0e-9);
    tempo->setValue(tempo->getValue() + 1.0, juce::sendNotificationSync);
    EXPECT_NEAR(transport->getInternal().getTempo(), 101.0, 1.0e-9);
}

TEST(StandaloneEditor, DraggingTheTempoWritesTheSettingsOnceWhenTheDragEnds)
{
    const auto options = freshStandaloneSettings();
    auto processor = makeStandaloneProcessor();
    auto* transport = processor->getStandaloneTransport();
    ASSERT_NE(transport, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> window(processor->createEditor());
    auto& bar = dynamic_cast<StandaloneEditor&>(*window).getTransportBar();
    auto* tempo = findChild<juce::Slider>(bar);
    ASSERT_NE(tempo, nullptr);
    ASSERT_GT(tempo->getHeight(), 0);

    // A tap pair sets and saves 150 BPM; then a drag from the bar's foot upwards, step by step.
    bar.tap(1.0);
    bar.tap(1.4);
    ASSERT_NEAR(savedTempo(options), 150.0, 1.0e-9);
    const auto height = static_cast<float>(tempo->getHeight());
    const juce::Point<float> down(tempo->getWidth() / 2.0f, height - 1.0f);
    tempo->mouseDown(uitest::mouseEvent(*tempo, down, uitest::Button::left, down));
    double last = transport->getInternal().getTempo();
    for (int step = 1; step <= 10; ++step)
    {
        const auto at = down.translated(0.0f, -height * 0.08f * static_cast<float>(step));
        tempo->mouseDrag(uitest::mouseEvent(*tempo, at, uitest::Button::left, down, 1, true));
        // The transport follows every step; the file waits.
        EXPECT_NE(transport->getInternal().getTempo(), last) << "step " << step;
        last = transport->getInternal().getTempo();
        EXPECT_NEAR(savedTempo(options), 150.0, 1.0e-9) << "step " << step;
    }
    tempo->mouseUp(
        uitest::mouseEvent(*tempo, down.translated(0.0f, -40.0f), uitest::Button::left, down, 1, true));
    EXPECT_NEAR(savedTempo(options), last, 1.0e-9);
}
