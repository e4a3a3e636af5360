#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ParameterList;

// What the preset manager needs of the processor that owns it. All calls come from the message
// thread (loading, saving, deleting, the favorites, the pending sort).
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;

    // Clears the engine's running state, then replaces the whole parameter state with `state`
    // (a "Parameters" tree of "PARAM" children with "id" and "value").
    virtual void replaceTreeState(juce::ValueTree state) = 0;
    // Stores the favorites text in the settings file and saves it at once.
    virtual void saveFavoritePresets(juce::String text) = 0;
    // Re-reads the settings file and hands the stored favorites text back through
    // PresetManager::retrieveFavoritePresets(text); does nothing while no settings file is open.
    virtual void retrieveFavoritePresets() = 0;
    // The engine's parameter list.
    virtual ParameterList* getParameters() = 0;
    // A copy of the current parameter state tree.
    virtual juce::ValueTree getCurrentTreeState() = 0;
};
