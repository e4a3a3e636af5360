#pragma once

#include "HostPosition.h"

#include <cstdint>
#include <limits>

// One report of the host's transport, as the tracker reads it: the host's position, plus what some
// hosts send and a play head position has no field for.
struct TransportReport
{
    // Where in the block the report holds: 0 for a play head read at the block's start; a host that
    // sends timed transport events (LV2's time:Position) gives the event's sample offset.
    uint32_t offset = 0;
    HostPosition info;
    // The position inside the bar in beats of the time signature's unit (LV2's time:barBeat), or NaN
    // when the host did not send one.
    double barBeat = std::numeric_limits<double>::quiet_NaN();
};
