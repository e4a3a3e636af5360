#pragma once

#include "Basics/EffectProcessor.h"

// KORVEN Brimvale's processor: the general effect processor running the product's kernel.
class BrimvaleProcessor : public EffectProcessor
{
public:
    // Takes ownership of the kernel and the preset manager.
    BrimvaleProcessor(FilterDSPKernel* ownedKernel, ProductInfo productInfo,
                      PresetManager* ownedPresetManager, const BusesProperties& buses);
    ~BrimvaleProcessor() override;

    // One input "Main Input" and two outputs, "Main Output" and "Output 2", all stereo.
    static BusesProperties makeBuses();

    // The product's window (BrimvaleDesign, BrimvaleEditor); in the Standalone, under its transport bar.
    juce::AudioProcessorEditor* createEditor() override;
};
