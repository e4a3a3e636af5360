#pragma once

#include "Common/Parameters/ParameterBase.h"

// An editor-only entry (a meter reading, for instance): the kernel gives it a one-float value
// slot that the engine writes and the editor reads. Never a host parameter, never ramped,
// never stored in presets.
class ParameterUI : public ParameterBase
{
public:
    ParameterUI(int entryIndex, std::string entryName) : ParameterBase(entryIndex, std::move(entryName), 1) {}
    ~ParameterUI() override = default;
};
