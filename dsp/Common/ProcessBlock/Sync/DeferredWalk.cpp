/*
 * Stores a walk's start, step and count, then replays its additions one by one when settled.
 */
#include "Common/ProcessBlock/Sync/DeferredWalk.h"

void DeferredWalk::defer(double start, double step, unsigned long count)
{
    from = start;
    by = step;
    remaining = count;
}

double DeferredWalk::settle()
{
    double now = from;
    // Repeated addition, not start + step x count, reproduces the per-sample loop's rounding
    // exactly; it also empties the walk.
    for (; remaining > 0; --remaining)
        now += by;
    return now;
}
