#pragma once

// What a control reads from the engine behind the window: the values the engine publishes in the
// value slot of a parameter index (meters, positions, modulated values) and whether they changed.
// The window's owner hands it to each control before attach(); a control with none shows nothing
// published. The engine writes the values on the audio thread; controls read them on the message
// thread, at the editor's refreshes.
class EngineValues
{
public:
    virtual ~EngineValues() = default;

    // How many floats the slot of `index` holds (0: the engine publishes nothing there).
    virtual unsigned long getValueSlotSize(unsigned long index) const = 0;
    // Element k of the slot of `index`.
    virtual float getValueSlot(unsigned long index, unsigned long k) const = 0;
    // The change flag the engine keeps beside the slot of `index` (read, not lowered).
    virtual bool getChangeFlag(unsigned long index) const = 0;

    bool hasValueSlot(unsigned long index) const { return getValueSlotSize(index) > 0; }
    float getValueSlot(unsigned long index) const { return getValueSlot(index, 0); }
};
