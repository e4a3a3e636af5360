// Installs the counting global operator new for the whole DSP test program.
#define BRIMVALE_ALLOCATION_COUNTER_DEFINE_OPERATORS
#include "AllocationCounter.h"
