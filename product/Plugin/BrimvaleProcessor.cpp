#include "BrimvaleProcessor.h"

#include "BrimvaleDesign.h"
#include "BrimvaleProduct.h"

#include "BrimvaleFactoryPresets.h"
#include "KorvenBrimvaleDSPKernel.h"
#include "Preset/PresetManager.h"
#include "UI/StandaloneEditor.h"

BrimvaleProcessor::BrimvaleProcessor(FilterDSPKernel* ownedKernel, ProductInfo productInfo,
                                     PresetManager* ownedPresetManager, const BusesProperties& buses)
    : EffectProcessor(ownedKernel, std::move(productInfo), ownedPresetManager, buses)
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
    auto* editor = createBrimvaleEditor(*this);
    auto* standalone = getStandaloneTransport();
    if (standalone == nullptr)
        return editor;
    // The Standalone's transport settings sit beside the product's own settings, in a file of their own.
    auto options = PresetManager::getSettingsFileOptions(getProductInfo());
    options.applicationName += " Standalone";
    return new StandaloneEditor(*this, editor, *standalone, options);
}

// The creation function that JUCE's plug-in client calls for every new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* kernel = new KorvenBrimvaleDSPKernel();
    // The factory presets come from the archive built into the plug-in; the manager owns the parser.
    auto* presetManager = new PresetManager(
        "bvprs",
        {BrimvaleFactoryPresetData::FactoryPresets_zip, BrimvaleFactoryPresetData::FactoryPresets_zipSize},
        "Default", new PresetParser(), brimvaleProduct());

    return new BrimvaleProcessor(kernel, brimvaleProduct(), presetManager, BrimvaleProcessor::makeBuses());
}
