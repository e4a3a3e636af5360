// The sample view: loading audio files (and refusing anything else without a trace), and its
// markers written through their parameters.

#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"

#include "UI/Controls/SampleView/SampleViewContainer.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// A WAV file put together byte by byte, so that its header can claim what no writer would: the
// format chunk as given, a data chunk that claims `dataBytes` and holds `present` bytes of silence.
// With `rf64`, the 64-bit form, whose data length (`rf64DataBytes`) may be anything, even negative.
struct WaveHeader
{
    int channels = 1;
    juce::uint32 rate = 44100;
    int bits = 16;
    juce::uint32 dataBytes = 400;
    int present = 400;
    bool rf64 = false;
    juce::int64 rf64DataBytes = 0;

    // Plain PCM.
    static WaveHeader pcm(int channels, juce::uint32 rate, int bits, juce::uint32 dataBytes, int present)
    {
        WaveHeader header;
        header.channels = channels;
        header.rate = rate;
        header.bits = bits;
        header.dataBytes = dataBytes;
        header.present = present;
        return header;
    }
    // 16-bit mono in the 64-bit form, claiming a data length.
    static WaveHeader rf64Claiming(juce::int64 dataBytes)
    {
        WaveHeader header;
        header.rf64 = true;
        header.rf64DataBytes = dataBytes;
        return header;
    }

    juce::File write(const juce::File& file) const
    {
        juce::MemoryOutputStream out;
        const auto blockAlign = static_cast<short>(channels * bits / 8);
        out.write(rf64 ? "RF64" : "RIFF", 4);
        out.writeInt(rf64 ? -1 : static_cast<int>(std::min<juce::uint64>(36ull + dataBytes, 0xffffffffull)));
        out.write("WAVE", 4);
        if (rf64)
        {
            out.write("ds64", 4);
            out.writeInt(28);
            out.writeInt64(1 << 20); // the whole file's size, as claimed
            out.writeInt64(rf64DataBytes);
            out.writeInt64(0); // sample count
            out.writeInt(0);   // table entries
        }
        out.write("fmt ", 4);
        out.writeInt(16);
        out.writeShort(1); // PCM
        out.writeShort(static_cast<short>(channels));
        out.writeInt(static_cast<int>(rate));
        out.writeInt(static_cast<int>(rate * static_cast<juce::uint32>(blockAlign)));
        out.writeShort(blockAlign);
        out.writeShort(static_cast<short>(bits));
        out.write("data", 4);
        out.writeInt(rf64 ? -1 : static_cast<int>(dataBytes));
        out.writeRepeatedByte(0, static_cast<size_t>(present));
        file.replaceWithData(out.getData(), out.getDataSize());
        return file;
    }
};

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
        processor.attach(sampler);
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

TEST_F(SampleViewFixture, RefusesHeadersBeyondTheLimitsWithAMessageAndChangesNothing)
{
    directory.createDirectory();
    const auto wave = writeWave(directory.getChildFile("kick.wav"), 1000, 48000.0);
    ASSERT_TRUE(sampler.loadFile(wave));
    EXPECT_TRUE(sampler.getLoadError().isEmpty());

    struct Case
    {
        const char* what;
        WaveHeader header;
        const char* message; // a part of the refusal
    };
    const Case cases[] = {
        // JUCE reads the count as a signed short: 65535 arrives as four billion.
        {"65535 channels", WaveHeader::pcm(65535, 44100, 8, 65535 * 4, 65535 * 4), "channels (1 to 8 can"},
        {"1000 channels", WaveHeader::pcm(1000, 44100, 8, 4000, 4000), "has 1000 channels"},
        {"9 channels", WaveHeader::pcm(9, 44100, 8, 90, 90), "has 9 channels"},
        {"four billion samples", WaveHeader::pcm(1, 8000, 8, 0xfffffff0u, 100), "longer than 10 minutes"},
        {"a rate of 2 GHz", WaveHeader::pcm(1, 0x7fffffffu, 8, 100, 100), "sample rate"},
        {"a rate of 4 kHz", WaveHeader::pcm(1, 4000, 16, 400, 400), "sample rate"},
        {"a rate of 1 MHz", WaveHeader::pcm(1, 1000000, 16, 400, 400), "sample rate"},
        {"a rate of 0", WaveHeader::pcm(1, 0, 16, 400, 400), "not a readable audio file"},
        {"a negative length", WaveHeader::rf64Claiming(-4000), "holds no audio"},
    };
    for (const auto& c : cases)
    {
        const auto file = c.header.write(directory.getChildFile("bad.wav"));
        EXPECT_FALSE(sampler.loadFile(file)) << c.what;
        EXPECT_TRUE(sampler.getLoadError().startsWith("Not loaded: bad.wav ")) << sampler.getLoadError();
        EXPECT_TRUE(sampler.getLoadError().contains(c.message)) << c.what << ": " << sampler.getLoadError();
        EXPECT_EQ(sampler.getSampleView().getWindow().message, sampler.getLoadError()) << c.what;
        // Nothing else changed.
        EXPECT_EQ(delegate.files.size(), 1u) << c.what;
        EXPECT_EQ(sampler.getSampleView().getWaveform().getNumSamples(), 1000) << c.what;
        EXPECT_EQ(sampler.getLoadedFile(), wave) << c.what;
    }
    // For a person to look at: the note under the kept sample.
    snapshot(sampler, "sample-view-refused");

    // At the limits a file loads, and the note goes.
    const auto widest = WaveHeader::pcm(8, 768000, 16, 1600, 1600);
    ASSERT_TRUE(sampler.loadFile(widest.write(directory.getChildFile("wide.wav")))) << sampler.getLoadError();
    EXPECT_EQ(delegate.lengths.back(), 100);
    EXPECT_EQ(sampler.getSampleView().getWaveform().getBuffer().getNumChannels(), 8);
    EXPECT_TRUE(sampler.getLoadError().isEmpty());
    EXPECT_TRUE(sampler.getSampleView().getWindow().message.isEmpty());
}
