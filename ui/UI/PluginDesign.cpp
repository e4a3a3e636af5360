/*
 * Base behaviour of a plug-in design: build gathers what the subclass supplies and asks
 * createHeader for the header bar, which is null in this base.
 */
#include "PluginDesign.h"

#include "LookAndFeel/Korven.h"

PluginDesign::~PluginDesign() = default;

juce::Colour PluginDesign::getCustomColorForModulationDestination(std::string destination)
{
    return destination == "None" ? Korven::background : Korven::white;
}

void PluginDesign::build(const ProductInfo& product)
{
    uiStack = getUiStack();
    uiSettings = getUiSettings();

    HeaderSettings settings;
    settings.appLogo = getAppLogo();
    settings.smallLogo = getSmallLogo();
    settings.transparentLogo = getTransparentLogo();
    settings.korvenLogo = getKorvenLogo();
    settings.categories = getCategories();
    settings.showPresetPackInfo = showPresetPackInfo();
    settings.product = product;
    headerSettings = settings;

    // The old header is released first, so the previous and the new header never exist together.
    header.reset();
    header = createHeader(headerSettings);
}

std::shared_ptr<PluginHeader> PluginDesign::createHeader(const HeaderSettings&)
{
    return nullptr;
}
