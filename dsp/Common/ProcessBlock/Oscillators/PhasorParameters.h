#pragma once

// Settings of one Phasor call. Every buffer is optional (null) and, when given, at least as long as the
// processed slice.
struct PhasorParameters
{
    // Per-channel phase-offset buffers, indexed by channel; the array or its entry may be null.
    float** phaseOffsets = nullptr;
    // Phase modulation added to every channel's phase.
    float* phaseModulation = nullptr;
    // Waveshaper shape; not used by this library's phasor, which has no shaping stage.
    float* shape = nullptr;
    // Restarts the phase where a trigger is found (trigger mode only, with a frequency buffer).
    float* trigger = nullptr;
    // Constant frequency in hertz, used when useFrequencyBuffer is false.
    float frequency = 0.0f;
    // Per-sample frequency in hertz.
    float* frequencyBuffer = nullptr;
    bool useFrequencyBuffer = false;
};
