#pragma once

// The host's play state, filled before every block.
struct TransportStateStruct
{
    bool playing = false;
    double samplePosition = 0.0;
    double loopStartInQuarterNotes = 0.0;
    double loopEndInQuarterNotes = 0.0;
};
