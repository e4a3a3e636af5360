// The transport test program counts what the tracker allocates.
#define BRIMVALE_ALLOCATION_COUNTER_DEFINE_OPERATORS
#include "AllocationCounter.h"
