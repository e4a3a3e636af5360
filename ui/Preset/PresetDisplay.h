#pragma once

class Preset;

// What the header bar shows of the presets: the loaded and the displayed preset, whether the sound
// has moved away from the loaded one, and whether any of that changed since the header last looked.
// Message thread only.
class PresetDisplay
{
public:
    virtual ~PresetDisplay() = default;

    virtual Preset* getCurrentPreset() const = 0;
    virtual Preset* getDisplayedPreset() const = 0;
    virtual bool isModified() const = 0;
    // True once after each change to what the header shows, then false until the next.
    virtual bool takeDisplayChange() = 0;
};
