#pragma once

#include <cstdint>

// The host's tempo, time signature and position, filled before every block.
struct MusicalContextStruct
{
    double tempo = 120.0;
    double timeSignatureNumerator = 4.0;
    int64_t timeSignatureDenominator = 4;
    double positionInQuarterNotes = 0.0;
};
