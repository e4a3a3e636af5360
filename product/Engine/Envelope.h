#pragma once

#include "Common/ProcessBlock/ProcessBlock.h"

#include <cstddef>

// Linear attack/decay envelope retriggered by rising edges of a trigger signal.
// The level moves in straight lines (rise to the trigger's peak over the attack
// time, fall from the peak to 0 over the decay time) and the rendered output is
// the square of that line, which gives the kick its natural-sounding tail.
class Envelope : public ProcessBlock
{
public:
    // Kept so that callers can state the shape they want; every curve currently
    // renders as the square of the linear level.
    enum class Curve
    {
        Linear,
        Exponential
    };

    void init(int channelCount, double rate) override;
    void clear() override;

    // Renders n samples into out. A rising edge of triggers (a sample above 0
    // after one that was not) starts the attack towards peaks at that sample.
    // Only attack[0] and decay[0] (milliseconds) are read.
    void process(float* out, const float* triggers, const float* peaks, unsigned long n, const float* attack,
                 const float* decay, Curve curve);

    // One envelope's share of processTogether: what process() would be given besides the triggers.
    struct Call
    {
        Envelope* envelope;
        float* out;
        const float* peaks;
        float attackMs;
        float decayMs;
    };
    static constexpr std::size_t kMostTogether = 4;

    // Renders envelopes that follow the same triggers, exactly as calling process() for each in turn
    // would. In a slice without triggers the plain falls of up to kMostTogether of them run side by
    // side, so the chain of additions that each sample waits on is paid once for all of them rather
    // than once each.
    static void processTogether(const Call* calls, std::size_t count, const float* triggers, unsigned long n);

    float getLevel() const { return level; }
    float getPeak() const { return peak; }
    bool isAttacking() const { return stage == kAttack; }
    // No sound now and none until the next rising edge.
    bool isIdle() const { return level == 0.0f && stage == kDecay; }
    // What a call at rest without triggers leaves behind, for an owner that skips such a call: a
    // trigger at the next sample is a rising edge.
    void releaseGate() { gate = false; }

private:
    // True when no sample of triggers[0 ... n) is above 0.
    static bool untriggered(const float* triggers, unsigned long n);
    // process() with the times read and whether any trigger comes in the n samples known.
    void render(float* out, const float* triggers, const float* peaks, unsigned long n, float attackMs,
                float decayMs, bool noTrigger);

    // The level's change per sample while falling from peak p over decayMs.
    float decayStepFor(float p, float decayMs) const;

    // Runs the decay from sample `from` while it is a plain fall: no rising edge, above 0 and the
    // floor. Returns the first sample it did not render; current and wasHigh follow it.
    unsigned long fall(float* out, const float* triggers, unsigned long from, unsigned long n, float& current,
                       float decayStep, bool& wasHigh) const;

    static constexpr int kAttack = 0;
    static constexpr int kDecay = 1;

    float level = 0.0f;
    bool gate = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float peak = 0.0f;
    int stage = kDecay;
};
