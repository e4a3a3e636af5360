// The engine test program counts allocations made on the audio path.
#define BRIMVALE_ALLOCATION_COUNTER_DEFINE_OPERATORS
#include "AllocationCounter.h"
