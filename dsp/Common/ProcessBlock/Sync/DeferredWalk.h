#pragma once

// A position that a per-sample loop moves by a fixed step once per sample, for slices that skip that
// loop because nothing in them depends on the position. The walk is remembered and its additions are
// replayed one by one only when a later slice needs the value, so the value is bit for bit the one the
// loop would have left, and the slices that never need it (usually all of them: the host's position
// arrives again for the next slice) do not pay for a chain of additions per sample.
class DeferredWalk
{
public:
    // Remembers a walk of `count` steps from `start`, replacing any earlier one.
    void defer(double start, double step, unsigned long count);

    bool isPending() const { return remaining > 0; }

    // The end of the remembered walk; afterwards nothing is pending.
    double settle();

    // Forgets the walk: its end is no longer wanted.
    void drop() { remaining = 0; }

private:
    double from = 0.0;
    double by = 0.0;
    unsigned long remaining = 0;
};
