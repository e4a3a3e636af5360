#pragma once

// A real processor of ours with the product's window, optionally with a preset manager of its own
// (presets saved into the test's home folder), and helpers to drive the window.

#include "UiTestSupport.h"

#include "Basics/Editor.h"
#include "BrimvaleDesign.h"
#include "BrimvaleEditor.h"
#include "BrimvaleProcessor.h"
#include "BrimvaleProduct.h"
#include "KorvenBrimvaleDSPKernel.h"
#include "Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace edtest
{
// The product's processor with a preset manager of its own: factory presets from no folder (none
// on a test machine), user presets and the settings file in the test's home folder.
class PresetProcessor : public BrimvaleProcessor
{
public:
    PresetProcessor()
        : BrimvaleProcessor(std::make_unique<KorvenBrimvaleDSPKernel>(), brimvaleProduct(),
                            std::make_unique<PresetManager>(
                                "bvprs", "Default", std::make_unique<PresetParser>(), brimvaleProduct()),
                            BrimvaleProcessor::makeBuses()),
          manager(*getPresetManager()), settings(getAppProperties())
    {
    }

    PresetManager& manager;
    juce::PropertiesFile* settings;
};

inline std::unique_ptr<BrimvaleEditor> openEditor(PluginProcessor& processor)
{
    std::unique_ptr<BrimvaleEditor> editor(dynamic_cast<BrimvaleEditor*>(
        createBrimvaleEditor(dynamic_cast<BrimvaleProcessor&>(processor)).release()));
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
