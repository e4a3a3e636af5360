#pragma once

#include "Basics/EffectProcessor.h"

// KORVEN Brimvale's processor: the general effect processor running the product's kernel.
class BrimvaleProcessor : public EffectProcessor
{
public:
    BrimvaleProcessor(std::unique_ptr<FilterDSPKernel> ownedKernel, ProductInfo productInfo,
                      std::unique_ptr<PresetManager> ownedPresetManager, const BusesProperties& buses);
    ~BrimvaleProcessor() override;

    // One input "Main Input" and two outputs, "Main Output" and "Output 2", all stereo.
    static BusesProperties makeBuses();

    // The product's window (BrimvaleDesign, BrimvaleEditor); in the Standalone, under its transport bar.
    juce::AudioProcessorEditor* createEditor() override;
};
