#pragma once

#include "Basics/ProductInfo.h"
#include "UIDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Page;
class PluginHeader;

// What a plug-in supplies instead of a hand-written window: pages of sections (uiStack), one
// ParameterUISettings per parameter id (uiSettings), the nominal window size and scale limits,
// logos, preset categories and optional groups. The editor calls build() once, before it creates
// any control, and reads uiSettings with operator[] (a missing id gets a default record: no
// control).
//
// A concrete design owns its pages, sections and groups; groups returned by getParameterGroups /
// getMutableGroups must be the same objects on every call (the editor writes through them).
class PluginDesign
{
public:
    // What build() collects for the header bar, in the order the header's constructor takes it.
    struct HeaderSettings
    {
        juce::XmlElement* appLogo = nullptr;
        juce::Image smallLogo;
        juce::Image transparentLogo;
        juce::XmlElement* korvenLogo = nullptr;
        std::vector<juce::String> categories;
        bool showPresetPackInfo = false;
        ProductInfo product;
    };

    PluginDesign() = default;
    virtual ~PluginDesign();

    PluginDesign(const PluginDesign&) = delete;
    PluginDesign& operator=(const PluginDesign&) = delete;

    virtual std::vector<ParameterGroup*> getParameterGroups() { return {}; }
    virtual std::vector<MutableGroup*> getMutableGroups() { return {}; }
    // Korven::background for exactly "None", Korven::white otherwise.
    virtual juce::Colour getCustomColorForModulationDestination(std::string destination);
    // The editor's refresh rate in Hz.
    virtual int getRefreshRate() { return 60; }
    virtual std::vector<Page*> getUiStack() = 0;
    virtual std::map<int, ParameterUISettings> getUiSettings() = 0;
    virtual juce::Image getSmallLogo() { return {}; }
    virtual juce::Image getTransparentLogo() { return {}; }
    // SVG drawing of the product logo, owned by the design; may be null.
    virtual juce::XmlElement* getAppLogo() { return nullptr; }
    // SVG drawing of the maker's logo, owned by the design; may be null.
    virtual juce::XmlElement* getKorvenLogo() = 0;
    virtual std::vector<juce::String> getCategories() { return {}; }
    virtual bool showPresetPackInfo() { return false; }

    // Fills uiStack and uiSettings (discarding the old map), collects the logos, categories and
    // the pack flag into headerSettings together with the product's record, and replaces the
    // header with createHeader(headerSettings).
    void build(const ProductInfo& product);

    std::vector<Page*> uiStack;
    std::map<int, ParameterUISettings> uiSettings;
    // The header bar; null until build(), and null while no header factory exists (see
    // createHeader). Shared ownership only so that this class compiles without the header's
    // definition; nobody else holds it.
    std::shared_ptr<PluginHeader> header;
    HeaderSettings headerSettings;
    int width = 0;
    int height = 0;
    float minScale = 1.0f;
    float maxScale = 1.0f;

protected:
    // Makes the header bar from the collected settings. The header bar belongs to the editor
    // window's layer, which provides it; this base returns null.
    virtual std::shared_ptr<PluginHeader> createHeader(const HeaderSettings& settings);
};
