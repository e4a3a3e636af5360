#include "BrimvaleProcessor.h"

#include "BrimvaleDesign.h"

#include "KorvenBrimvaleDSPKernel.h"

BrimvaleProcessor::BrimvaleProcessor(FilterDSPKernel* ownedKernel, std::string identifier,
                                     const BusesProperties& buses)
    : EffectProcessor(ownedKernel, std::move(identifier), buses)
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
    return createBrimvaleEditor(*this);
}

// The creation function that JUCE's plug-in client calls for every new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* kernel = new KorvenBrimvaleDSPKernel();

    return new BrimvaleProcessor(kernel, "korven-brimvale", BrimvaleProcessor::makeBuses());
}
