#pragma once

#include <juce_graphics/juce_graphics.h>

// A small vector pictogram. path() builds it in a box of the given width and height with its
// origin at (0, 0); x and y belong to the common signature and are not used. Callers stroke or
// fill the result themselves (a container strokes its icon in white with the line width).
class IconPath
{
public:
    virtual ~IconPath() = default;
    virtual juce::Path path(float x, float y, float width, float height) = 0;
};

// A curved arrow pointing left (undo; the header mirrors it for redo).
class UndoPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};

// A die showing five: rounded square of side 0.64h with five dots.
class DicePath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};

// A five-pointed star with its first point straight up (favorites).
class StarPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};

// An open box with an arrow leaving it at the upper right (a web link).
class WebUrlPath : public IconPath
{
public:
    juce::Path path(float x, float y, float width, float height) override;
};
