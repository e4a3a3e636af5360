#include "BrimvaleProcessor.h"

#include "BrimvaleDesign.h"
#include "BrimvaleProduct.h"

#include "BrimvaleFactoryPresets.h"
#include "KorvenBrimvaleDSPKernel.h"
#include "Preset/PresetManager.h"
#include "UI/StandaloneEditor.h"

BrimvaleProcessor::BrimvaleProcessor(std::unique_ptr<FilterDSPKernel> ownedKernel, ProductInfo productInfo,
                                     std::unique_ptr<PresetManager> ownedPresetManager,
                                     const BusesProperties& buses)
    : EffectProcessor(std::move(ownedKernel), std::move(productInfo), std::move(ownedPresetManager), buses)
{
}

BrimvaleProcessor::~BrimvaleProcessor() = default;

juce::AudioProcessor::BusesProperties BrimvaleProcessor::makeBuses()
{
    return BusesProperties()
        .withInput("Main Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Main Output", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output 2", juce::AudioChannelSet::stereo(), true);
}

juce::AudioProcessorEditor* BrimvaleProcessor::createEditor()
{
    // The host takes the window.
    auto editor = createBrimvaleEditor(*this);
    auto* standalone = getStandaloneTransport();
    if (standalone == nullptr)
        return editor.release();
    // The Standalone's transport settings sit beside the product's own settings, in a file of their own.
    auto options = UserPresetStore::getSettingsFileOptions(getProductInfo());
    options.applicationName += " Standalone";
    return std::make_unique<StandaloneEditor>(*this, std::move(editor), *standalone, options).release();
}

// The creation function that JUCE's plug-in client calls for every new instance; the host takes
// the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The factory presets come from the archive built into the plug-in.
    auto presetManager =
        std::make_unique<PresetManager>("bvprs",
                                        PresetsBinData{BrimvaleFactoryPresetData::FactoryPresets_zip,
                                                       BrimvaleFactoryPresetData::FactoryPresets_zipSize},
                                        "Default", std::make_unique<PresetParser>(), brimvaleProduct());
    return std::make_unique<BrimvaleProcessor>(std::make_unique<KorvenBrimvaleDSPKernel>(), brimvaleProduct(),
                                               std::move(presetManager), BrimvaleProcessor::makeBuses())
        .release();
}
