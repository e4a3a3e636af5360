#pragma once

#include "UI/Overlays/Overlay.h"

#include <memory>

// The about panel: the product logo, "KORVEN Brimvale", the version and a link to the maker's web
// site. Made by the header bar, placed by the editor like every overlay, hidden until shown.
class AboutOverlay : public Overlay
{
public:
    static constexpr const char* productName = "KORVEN Brimvale";
    // The version hosts read (the build's project version, given to the plug-in by JUCE), so that
    // the window never shows another one.
    static constexpr const char* defaultVersion = JucePlugin_VersionString;
    static constexpr const char* makerWebsite = "https://korven.audio";

    // appLogo: SVG drawing (not owned; may be null); transparentLogo: shown when there is no SVG.
    AboutOverlay(const juce::XmlElement* appLogo, juce::Image transparentLogo,
                 juce::String version = defaultVersion, juce::URL website = juce::URL(makerWebsite));
    ~AboutOverlay() override;

    void resized() override;

    const juce::Label& getNameLabel() const { return nameLabel; }
    const juce::Label& getVersionLabel() const { return versionLabel; }
    const juce::HyperlinkButton& getLink() const { return link; }
    // The logo component (a drawable button or an image), or null when there is no logo at all.
    juce::Component* getLogo() const;

private:
    std::unique_ptr<juce::DrawableButton> logoButton;
    juce::ImageComponent logoImage;
    bool hasImage = false;
    juce::Label nameLabel;
    juce::Label versionLabel;
    juce::HyperlinkButton link;
};
