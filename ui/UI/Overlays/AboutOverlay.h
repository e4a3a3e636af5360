#pragma once

#include "Basics/ProductInfo.h"
#include "UI/Overlays/Overlay.h"

#include <memory>

// The about panel: the product logo, the product's name and version and a link to the maker's web
// site, all from the product's record. Made by the header bar, placed by the editor like every
// overlay, hidden until shown.
class AboutOverlay : public Overlay
{
public:
    // appLogo: SVG drawing (not owned; may be null); transparentLogo: shown when there is no SVG.
    AboutOverlay(const juce::XmlElement* appLogo, juce::Image transparentLogo, const ProductInfo& product);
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
