#pragma once

#include "Common/Math/Buffer.h"
#include "Common/ProcessBlock/Analysis/PeakMeter.h"
#include "Common/ProcessBlock/ProcessBlock.h"
#include "LegacyCompressorParameters.h"

#include <limits>
#include <vector>

// Pulls audio down while a detector signal is loud. The detector's level over a
// chunk sets a target gain (linear-amplitude compressor curve), the gain slews
// towards it at the attack or release speed, and the audio is multiplied by the
// square of the slewed gain.
class Ducker : public ProcessBlock
{
public:
    static constexpr int kDetectorRms = 0;
    static constexpr int kDetectorPeak = 1;

    Ducker();

    void init(int channelCount, double rate) override;
    void clear() override;

    // out[0 ... n) = audio ducked by the level of detector[0 ... n); n <= 4096.
    // channel must be below the channel count given to init.
    void process(const float* detector, const float* audio, float* out, unsigned long n,
                 unsigned long channel, LegacyCompressorParameters p);

    // process() in two steps, for channels that share one detector: the detector's level over
    // a chunk (by the detector mode; 0 for an unknown mode), then the ducking by that level.
    float detect(const float* detector, unsigned long n) const;
    void duck(float level, const float* audio, float* out, unsigned long n, unsigned long channel,
              LegacyCompressorParameters p);

    void setDetectorMode(int mode) { detectorMode = mode; }
    int getDetectorMode() const { return detectorMode; }

    // Linear gain (before squaring) at the end of the channel's last chunk.
    float getGain(unsigned long channel) const { return gainState[channel]; }

    // The meter of the applied gain, for inspection. An owner that never reads it turns it off,
    // which spares a settled gain's per-sample work (the factor's buffer and the meter's pass).
    const PeakMeter& getMeter() const { return meter; }
    void setMetering(bool on) { metering = on; }

private:
    int detectorMode = kDetectorRms;
    bool metering = true;
    // The threshold of the last call in decibels and as an amplitude: a held threshold is
    // converted once, not once per chunk and channel (NaN is converted every time).
    float lastThresholdDecibels = std::numeric_limits<float>::quiet_NaN();
    float lastThreshold = 0.0f;
    PeakMeter meter;
    std::vector<float> gainState;
    std::vector<float> gainBuffer;
};
