#pragma once

// A real processor of ours with the product's window, optionally with a preset manager of its own
// (presets saved into the test's home folder), and helpers to drive the window.

#include "UiTestSupport.h"

#include "Basics/Editor.h"
#include "BrimvaleDesign.h"
#include "BrimvaleEditor.h"
#include "BrimvaleProcessor.h"
#include "KorvenBrimvaleDSPKernel.h"
#include "Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace edtest
{
// The product's processor with a preset manager wired the way the processor wires it: the manager
// swaps the tree through the processor and keeps the favourites in a settings file.
class PresetProcessor : public BrimvaleProcessor, public PresetManagerDelegate
{
public:
    PresetProcessor()
        : BrimvaleProcessor(new KorvenBrimvaleDSPKernel(), "korven-brimvale", BrimvaleProcessor::makeBuses()),
          manager("bvprs", "Default", new PresetParser())
    {
        settings = std::make_unique<juce::PropertiesFile>(PresetManager::getSettingsFileOptions());
        manager.init(this, getKernel(), getValueTreeState().copyState().createCopy());
        manager.runPendingSort();
    }

    PresetManager* getPresetManager() override { return &manager; }
    void parameterChanged(const juce::String& id, float value) override
    {
        BrimvaleProcessor::parameterChanged(id, value);
        manager.parameterHasChanged();
    }

    void replaceTreeState(juce::ValueTree state) override { getValueTreeState().replaceState(state); }
    void saveFavoritePresets(juce::String text) override
    {
        settings->setValue("favorites", text);
        settings->saveIfNeeded();
    }
    void retrieveFavoritePresets() override
    {
        settings->reload();
        manager.retrieveFavoritePresets(settings->getValue("favorites"));
    }
    ParameterList* getParameters() override { return BrimvaleProcessor::getParameters(); }
    juce::ValueTree getCurrentTreeState() override { return getValueTreeState().copyState(); }

    PresetManager manager;
    std::unique_ptr<juce::PropertiesFile> settings;
};

inline BrimvaleEditor* openEditor(PluginProcessor& processor)
{
    auto* editor =
        dynamic_cast<BrimvaleEditor*>(createBrimvaleEditor(dynamic_cast<BrimvaleProcessor&>(processor)));
    EXPECT_NE(editor, nullptr);
    return editor;
}

// Empties the user's presets folder of the test home, so every test starts without user presets.
inline void clearUserPresets()
{
    juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("KORVEN")
        .deleteRecursively();
}

inline float hostValue(PluginProcessor& p, const juce::String& id)
{
    auto* h = p.getValueTreeState().getParameter(id);
    return h->convertFrom0to1(h->getValue());
}

inline void setHostValue(PluginProcessor& p, const juce::String& id, float v)
{
    auto* h = p.getValueTreeState().getParameter(id);
    h->setValueNotifyingHost(h->convertTo0to1(v));
}
} // namespace edtest
