#pragma once

#include "IconPath.h"

#include <juce_graphics/juce_graphics.h>

// The folder outline the preset browser draws for pack and factory directories: a closed path in a
// box of width w and height h with its origin at (0, 0); x and y are not used.
class PresetPackPath : public IconPath
{
public:
    juce::Path path(float x, float y, float w, float h) override;
};
