#include "OutputFile.h"

#include <cmath>

namespace BrimvaleRender
{

OutputFile::OutputFile(const juce::File& target, double sampleRate, int channels, juce::String& error)
    : temporary(target, juce::TemporaryFile::useHiddenFile), channelCount(channels)
{
    auto stream = std::make_unique<juce::FileOutputStream>(temporary.getFile());
    if (stream->failedToOpen())
    {
        error = "cannot write '" + target.getFullPathName() + "': " + stream->getStatus().getErrorMessage();
        return;
    }
    juce::WavAudioFormat wav;
    writer.reset(
        wav.createWriterFor(stream.get(), sampleRate, static_cast<unsigned int>(channels), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a WAV file with " + juce::String(channels) + " channels at " +
                juce::String(sampleRate) + " Hz";
        return;
    }
    stream.release(); // the writer owns it now
}

// JUCE's float path converts sample by sample in double and allocates on every call; this is the
// same 24-bit result (rounded, clipped at full scale) in vector code.
bool OutputFile::write(const float* const* channels, int n)
{
    const auto count = static_cast<size_t>(channelCount);
    if (scaled.size() < static_cast<size_t>(n) || scratch.size() < count)
    {
        scaled.assign(static_cast<size_t>(n), 0.0f);
        scratch.assign(count, std::vector<int>(static_cast<size_t>(n)));
        pointers.assign(count + 1, nullptr);
    }
    for (size_t c = 0; c < count; ++c)
    {
        float* y = scaled.data();
        juce::FloatVectorOperations::multiply(y, channels[c], 8388608.0f, n);
        juce::FloatVectorOperations::clip(y, y, -8388608.0f, 8388607.0f, n);
        toTopOf32Bits(y, scratch[c].data(), n);
        pointers[c] = scratch[c].data();
    }
    return writer->write(const_cast<const int**>(pointers.data()), n);
}

bool OutputFile::finish()
{
    writer.reset(); // flushes and closes the stream
    return temporary.overwriteTargetFileWithTemporary();
}

// Every y + 0.5 of the 24-bit range is exact in float, and the loop has no branch, so it stays
// vector code.
void OutputFile::toTopOf32Bits(const float* __restrict y, int* __restrict q, int n)
{
    for (int i = 0; i < n; ++i)
        q[i] = static_cast<int>(y[i] + std::copysign(0.5f, y[i])) * 256;
}

} // namespace BrimvaleRender
