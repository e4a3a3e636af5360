// The sample view: loading audio files (and refusing anything else without a trace), and its
// markers written through their parameters.

#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"

#include "UI/Controls/SampleView/SampleViewContainer.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
struct RecordingSampleDelegate : SampleViewDelegate
{
    void onSampleLoaded(const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate) override
    {
        files.push_back(file);
        lengths.push_back(buffer.getNumSamples());
        sampleRate = rate;
    }
    std::vector<juce::File> files;
    std::vector<int> lengths;
    double sampleRate = 0.0;
};

juce::File writeWave(const juce::File& file, int length, double sampleRate)
{
    file.deleteFile();
    juce::AudioBuffer<float> buffer(2, length);
    for (int i = 0; i < length; ++i)
    {
        buffer.setSample(0, i, std::sin(0.05f * static_cast<float>(i)) * 0.8f);
        buffer.setSample(1, i, -0.5f);
    }
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, 2, 16, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer(buffer, 0, length);
    }
    return file;
}

struct SampleViewFixture : testing::Test
{
    SampleViewFixture()
        : sampler(dynamic_cast<ParameterUI*>(processor.entry(KickPeak)),
                  {processor.parameter(KickPunch), processor.parameter(KickDecay),
                   processor.parameter(KickBody), processor.parameter(KickImpact)},
                  "SAMPLE")
    {
        sampler.setSize(400, 200);
        sampler.setDelegate(&delegate);
        sampler.attach(processor.tree());
    }
    ~SampleViewFixture() override { directory.deleteRecursively(); }

    ProcessorFixture processor;
    RecordingSampleDelegate delegate;
    SampleViewContainer sampler;
    juce::File directory = juce::File::createTempFile("sample-view");
};
} // namespace

TEST_F(SampleViewFixture, LoadsAudioAndRefusesAnythingElseLeavingEverythingUnchanged)
{
    directory.createDirectory();
    EXPECT_EQ(sampler.getLoadButton().getButtonText(), "Load sample");

    const auto text = directory.getChildFile("notes.wav");
    text.replaceWithText("this is not audio");
    EXPECT_FALSE(sampler.loadFile(text));
    EXPECT_FALSE(sampler.loadFile(directory.getChildFile("missing.wav")));
    EXPECT_TRUE(delegate.files.empty());
    EXPECT_EQ(sampler.getSampleView().getWaveform().getNumSamples(), 0);
    EXPECT_TRUE(sampler.getSampleView().getWindow().isEmpty);

    const auto wave = writeWave(directory.getChildFile("kick.wav"), 1000, 48000.0);
    ASSERT_TRUE(sampler.loadFile(wave));
    ASSERT_EQ(delegate.files.size(), 1u);
    EXPECT_EQ(delegate.files[0], wave);
    EXPECT_EQ(delegate.lengths[0], 1000);
    EXPECT_DOUBLE_EQ(delegate.sampleRate, 48000.0);
    const auto& waveform = sampler.getSampleView().getWaveform();
    EXPECT_EQ(waveform.getNumSamples(), 1000);
    EXPECT_EQ(waveform.getBuffer().getNumChannels(), 2);
    // The drawn peaks cover both channels: up to +0.8 on the left, -0.5 on the right.
    const auto peak = waveform.peakOfColumn(0, 1);
    EXPECT_NEAR(peak.getEnd(), 0.8f, 0.01f);
    EXPECT_NEAR(peak.getStart(), -0.8f, 0.01f);

    // A bad file afterwards keeps the loaded sample.
    EXPECT_FALSE(sampler.loadFile(text));
    EXPECT_EQ(delegate.files.size(), 1u);
    EXPECT_EQ(waveform.getNumSamples(), 1000);
    EXPECT_EQ(sampler.getLoadedFile(), wave);
}

TEST_F(SampleViewFixture, MarkersFollowTheirParametersAndADragWritesOneUndoStep)
{
    auto& control = sampler.getSampleView().getControlView();
    processor.setValue(KickDecay, processor.parameter(KickDecay)->max);
    sampler.update();
    EXPECT_FLOAT_EQ(control.getMarker(SampleControlView::End), 1.0f);

    const float before = processor.value(KickPunch);
    GestureLog log(processor.get(), processor.host(KickPunch));
    auto& cursor = control.getCursor(SampleControlView::Start);
    const juce::Point<float> grab(8.0f, 20.0f);
    // A drag to 30 % of the region view, in the cursor's coordinates.
    const float target = static_cast<float>(control.getWidth()) * 0.3f;
    const juce::Point<float> to(target - static_cast<float>(cursor.getX()), 20.0f);
    cursor.mouseDown(mouseEvent(cursor, grab, Button::left, grab));
    cursor.mouseDrag(mouseEvent(cursor, to, Button::left, grab, 1, true));
    cursor.mouseUp(mouseEvent(cursor, to, Button::left, grab, 1, true));
    processor.tree().copyState();
    EXPECT_NEAR(processor.host(KickPunch).getValue(), 0.3f, 0.01f);
    EXPECT_NEAR(control.getMarker(SampleControlView::Start), 0.3f, 0.01f);
    EXPECT_EQ(log.take(), "(v)");
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(KickPunch), before);

    // Zoomed in on the second half, the middle of the view is three quarters of the sample.
    sampler.getSampleView().getZoomAndPan().setZoomAndOffset(2.0f, 0.5f);
    EXPECT_NEAR(control.proportionAt(static_cast<float>(control.getWidth()) * 0.5f), 0.75f, 0.01f);
    // The window never leaves the sample.
    sampler.getSampleView().getZoomAndPan().setZoomAndOffset(4.0f, 0.9f);
    EXPECT_FLOAT_EQ(sampler.getSampleView().getZoomAndPan().getWindowEnd(), 1.0f);
}
