#pragma once

#include <cstdint>
#include <optional>

// What a host says of its transport at one instant, each field present only when the host gave it.
//
// It has the shape of the play head position every plug-in format's wrapper fills (a tempo, a time
// signature, a loop, a sample count, a quarter-note position, a bar), so that a format's edge turns
// its own type into this one field by field and the transport code needs no plug-in framework.
class HostPosition
{
public:
    struct TimeSignature
    {
        int numerator = 4;
        int denominator = 4;
        bool operator==(const TimeSignature&) const = default;
    };

    struct LoopPoints
    {
        double ppqStart = 0.0;
        double ppqEnd = 0.0;
        bool operator==(const LoopPoints&) const = default;
    };

    std::optional<double> getBpm() const { return bpm; }
    void setBpm(std::optional<double> value) { bpm = value; }

    std::optional<TimeSignature> getTimeSignature() const { return timeSignature; }
    void setTimeSignature(std::optional<TimeSignature> value) { timeSignature = value; }

    std::optional<LoopPoints> getLoopPoints() const { return loopPoints; }
    void setLoopPoints(std::optional<LoopPoints> value) { loopPoints = value; }

    // The host's sample count at this instant: where its timeline stands, in samples.
    std::optional<int64_t> getTimeInSamples() const { return timeInSamples; }
    void setTimeInSamples(std::optional<int64_t> value) { timeInSamples = value; }

    // Quarter notes since the session's start.
    std::optional<double> getPpqPosition() const { return ppqPosition; }
    void setPpqPosition(std::optional<double> value) { ppqPosition = value; }

    // The bar this instant lies in, counted from 0.
    std::optional<int64_t> getBarCount() const { return barCount; }
    void setBarCount(std::optional<int64_t> value) { barCount = value; }

    bool getIsPlaying() const { return isPlaying; }
    void setIsPlaying(bool value) { isPlaying = value; }

    bool getIsLooping() const { return isLooping; }
    void setIsLooping(bool value) { isLooping = value; }

private:
    std::optional<double> bpm;
    std::optional<TimeSignature> timeSignature;
    std::optional<LoopPoints> loopPoints;
    std::optional<int64_t> timeInSamples;
    std::optional<double> ppqPosition;
    std::optional<int64_t> barCount;
    bool isPlaying = false;
    bool isLooping = false;
};
