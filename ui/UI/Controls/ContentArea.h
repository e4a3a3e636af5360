#pragma once

#include "UI/Controls/UIContainer.h"

// The part of a container below its title strip and inside its margins, where a container with
// a single view puts it.
inline juce::Rectangle<int> contentArea(const UIContainer& container)
{
    const float label = container.getLabelHeight();
    const float left = container.getLeftMargin();
    const float top = container.getTopMargin();
    return juce::Rectangle<float>(
               left, label + top,
               static_cast<float>(container.getWidth()) - left - container.getRightMargin(),
               static_cast<float>(container.getHeight()) - label - top - container.getBottomMargin())
        .toNearestInt();
}
