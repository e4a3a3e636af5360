#include "BrimvaleProduct.h"

#include <juce_audio_processors/juce_audio_processors.h>

const ProductInfo& brimvaleProduct()
{
    static const ProductInfo product = []
    {
        ProductInfo info;
        info.name = JucePlugin_Name;
        info.maker = JucePlugin_Manufacturer;
        info.version = JucePlugin_VersionString;
        info.identifier = "korven-brimvale";
        info.website = JucePlugin_ManufacturerWebsite;
        // Users' presets and settings already live in these folders: they must not follow a
        // change of the displayed name.
        info.makerFolder = "KORVEN";
        info.productFolder = "KORVEN Brimvale";
        return info;
    }();
    return product;
}
