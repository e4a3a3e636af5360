#pragma once

// The record a plain module receives with every process call.
struct ProcessBlockParameters
{
};

// Base of every DSP module: knows its sample rate and channel count.
// Each module adds a process operation of its own shape.
class ProcessBlock
{
public:
    virtual ~ProcessBlock() = default;

    virtual void init(int channelCount, double rate)
    {
        channels = channelCount;
        sampleRate = rate;
    }

    virtual void clear() {}

    double sampleRate = 44100.0;
    int channels = 2;
    unsigned long blockSize = 64;
};
