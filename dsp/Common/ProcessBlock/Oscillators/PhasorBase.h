#pragma once

#include "Common/ProcessBlock/ProcessBlock.h"

// Interface of a phase generator driven by a settings record of type Params: writes n phase values in
// 0 ... 1 for one channel.
template <typename Params> class PhasorBase : public ProcessBlock
{
public:
    virtual void process(float* out, unsigned long n, unsigned long channel, Params p) = 0;
};
