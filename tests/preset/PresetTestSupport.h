#pragma once

// A stand-in for the plug-in's processor: a real AudioProcessorValueTreeState built from the
// engine's parameter table, a PresetManager on the real factory archive, and the settings file, wired
// the way the processor wires them.

#include "Preset/PresetManager.h"

#include "BrimvaleFactoryPresets.h"
#include "Common/Parameters/Parameter.h"
#include "KorvenBrimvaleParameterList.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

namespace presettest
{
// The factory presets, in the order the archive stores them.
inline constexpr const char* factoryPresetNames[] = {
    "Restless",    "Shift",      "Hunter",        "Ternary Cutter",    "Montelson",   "Techno",  "Soft Hard",
    "Groovyxtrem", "Punch",      "Math",          "Is That Too Much?", "The Gater",   "Muffled", "Triplets",
    "Sub",         "Deep",       "Groove",        "Distortion",        "Jig",         "Short",   "Hip hop",
    "Lazers",      "Industrial", "Two bars drop", "Peaky Destruction", "Giant Steps", "Zap",     "Rave",
    "Shuffle",     "Polyrythm"};

// The product the preset library serves here: where its users' presets and settings file live.
inline ProductInfo testProduct()
{
    ProductInfo info;
    info.name = "KORVEN Brimvale";
    info.maker = "KORVEN";
    info.makerFolder = "KORVEN";
    info.productFolder = "KORVEN Brimvale";
    return info;
}

inline PresetsBinData factoryArchive()
{
    return {BrimvaleFactoryPresetData::FactoryPresets_zip, BrimvaleFactoryPresetData::FactoryPresets_zipSize};
}

inline juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

inline juce::File userPresetsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("KORVEN/KORVEN Brimvale/Presets");
}

inline juce::File legacyPresetsFolder()
{
    return userPresetsFolder().getParentDirectory();
}

// The numeric value of every parameter of a state tree, by identifier. Trees are compared this way
// because a loaded preset leaves its values in the tree as text ("44") where a moved control leaves
// a number (44.0).
inline std::map<juce::String, float> valuesOf(const juce::ValueTree& state)
{
    std::map<juce::String, float> values;
    for (const auto& child : state)
    {
        values[child["id"].toString()] = static_cast<float>(child["value"]);
    }
    return values;
}

// Empties the test home folder so each test starts like a fresh installation.
inline void resetHome()
{
    for (const auto& f : homeFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
    {
        f.deleteRecursively();
    }
}

class FakeProcessor : public juce::AudioProcessor,
                      public PresetManagerDelegate,
                      private juce::AudioProcessorValueTreeState::Listener
{
public:
    // `runPendingSort`: do the message-thread sort the real processor does once its settings file is
    // open (false leaves it pending, as after the first audio block of an older host).
    explicit FakeProcessor(PresetsBinData archive = factoryArchive(), bool runPendingSort = true)
        : tree(*this, nullptr, "Parameters", createLayout(parameterList))
    {
        for (Parameter* p : parameterList.dspParameters)
        {
            tree.addParameterListener(p->name, this);
        }
        manager = std::make_unique<PresetManager>("bvprs", archive, "Default",
                                                  std::make_unique<PresetParser>(), testProduct());
        manager->init(this, nullptr, tree.copyState().createCopy());
        openSettings();
        if (runPendingSort)
        {
            manager->runPendingSort();
        }
    }

    ~FakeProcessor() override
    {
        manager->saveFavoritePresets();
        for (Parameter* p : parameterList.dspParameters)
        {
            tree.removeParameterListener(p->name, this);
        }
    }

    void openSettings()
    {
        settings =
            std::make_unique<juce::PropertiesFile>(UserPresetStore::getSettingsFileOptions(testProduct()));
        settings->setValue("appName", testProduct().name);
        settings->saveIfNeeded();
    }

    // --- PresetManagerDelegate ---
    void replaceTreeState(juce::ValueTree state) override
    {
        ++replaceCount;
        tree.replaceState(state);
    }
    void saveFavoritePresets(juce::String text) override
    {
        if (settings != nullptr)
        {
            settings->setValue("favorites", text);
            settings->saveIfNeeded();
        }
    }
    void retrieveFavoritePresets() override
    {
        ++favoriteReads;
        if (settings != nullptr)
        {
            settings->reload();
            manager->retrieveFavoritePresets(settings->getValue("favorites"));
        }
    }
    ParameterList* getParameters() override { return &parameterList; }
    juce::ValueTree getCurrentTreeState() override { return tree.copyState(); }

    // --- helpers ---
    float value(const juce::String& id) { return tree.getRawParameterValue(id)->load(); }
    // Moves a control as the editor would (a host parameter change in UI units).
    void set(const juce::String& id, float uiValue)
    {
        auto* p = tree.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(uiValue));
    }
    Preset* find(const juce::String& name)
    {
        for (Preset* p : manager->getPresets())
        {
            if (p->name == name)
            {
                return p;
            }
        }
        return nullptr;
    }
    std::vector<juce::String> names(const std::vector<Preset*>& list)
    {
        std::vector<juce::String> result;
        for (Preset* p : list)
        {
            result.push_back(p->name);
        }
        return result;
    }

    // --- juce::AudioProcessor ---
    const juce::String getName() const override { return "FakeProcessor"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    KorvenBrimvaleParameterList parameterList;
    juce::AudioProcessorValueTreeState tree;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<PresetManager> manager;
    int replaceCount = 0;
    int favoriteReads = 0;

private:
    void parameterChanged(const juce::String&, float) override { manager->parameterHasChanged(); }

    // The host parameters as the plug-in publishes them: integers, switches and floats in UI units.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout(KorvenBrimvaleParameterList& list)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (Parameter* p : list.dspParameters)
        {
            const juce::ParameterID id{p->name, 1};
            if (p->unit == ParameterUnit::Integer)
            {
                layout.add(std::make_unique<juce::AudioParameterInt>(id, p->name, static_cast<int>(p->min),
                                                                     static_cast<int>(p->max),
                                                                     static_cast<int>(p->defaultValue)));
            }
            else if (p->unit == ParameterUnit::OnOff)
            {
                layout.add(std::make_unique<juce::AudioParameterBool>(id, p->name, p->defaultValue != 0.0f));
            }
            else
            {
                layout.add(std::make_unique<juce::AudioParameterFloat>(
                    id, p->name, juce::NormalisableRange<float>(p->min, p->max), p->defaultValue));
            }
        }
        return layout;
    }
};

// Each test starts from an empty home folder.
class PresetTest : public ::testing::Test
{
protected:
    void SetUp() override { resetHome(); }
    void TearDown() override { resetHome(); }
};

} // namespace presettest
