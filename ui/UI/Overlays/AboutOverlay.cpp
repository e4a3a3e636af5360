/*
 * Builds the about panel's logo, name, version and link in the constructor, and resized lays them
 * out down the content area with sizes taken from the overlay's height.
 */
#include "AboutOverlay.h"

#include "LookAndFeel/Korven.h"

AboutOverlay::AboutOverlay(const juce::XmlElement* appLogo, juce::Image transparentLogo,
                           const ProductInfo& product)
    : link(juce::URL(product.website).getDomain(), juce::URL(product.website))
{
    // The SVG takes precedence; the image is used only when no drawable came out of it, because
    // none was given or it could not be parsed.
    if (appLogo != nullptr)
    {
        if (auto drawable = juce::Drawable::createFromSVG(*appLogo))
        {
            logoButton = std::make_unique<juce::DrawableButton>("logo", juce::DrawableButton::ImageFitted);
            // The button keeps its own copy of the drawable, so the temporary may be destroyed at
            // the end of this scope.
            logoButton->setImages(drawable.get());
            logoButton->setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
            addAndMakeVisible(*logoButton);
        }
    }
    if (logoButton == nullptr && transparentLogo.isValid())
    {
        logoImage.setImage(transparentLogo);
        hasImage = true;
        addAndMakeVisible(logoImage);
    }

    nameLabel.setText(product.name, juce::dontSendNotification);
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    nameLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(nameLabel);

    versionLabel.setText("version " + product.version, juce::dontSendNotification);
    versionLabel.setColour(juce::Label::textColourId, Korven::blue);
    versionLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(versionLabel);

    link.setColour(juce::HyperlinkButton::textColourId, Korven::blue);
    addAndMakeVisible(link);
}

AboutOverlay::~AboutOverlay() = default;

juce::Component* AboutOverlay::getLogo() const
{
    if (logoButton != nullptr)
        return logoButton.get();
    // The const_cast is needed because this const getter returns a non-const pointer to the member
    // image.
    return hasImage ? const_cast<juce::ImageComponent*>(&logoImage) : nullptr;
}

void AboutOverlay::resized()
{
    Overlay::resized();
    // d is 18% of the whole overlay's height, not the content's: at height 500 it is 90, which
    // gives a 90-pixel square logo centred at the content's top, name text 49.5 high and version
    // text 36 high.
    const float d = 0.18f * static_cast<float>(getHeight());
    const int di = static_cast<int>(d);
    const int cx = content.getX();
    const int cy = content.getY();
    const int cw = content.getWidth();
    const int ch = content.getHeight();

    if (auto* logo = getLogo())
        logo->setBounds(cx + (cw - di) / 2, cy, di, di);

    const int nameHeight = ch / 8;
    nameLabel.setBounds(cx, cy + di, cw, nameHeight);
    nameLabel.setFont(Korven::getFontBold().withHeight(0.55f * d));

    const int versionTop = cy + di + nameHeight - 8;
    versionLabel.setBounds(cx, versionTop, cw, ch / 16);
    versionLabel.setFont(Korven::getFontLight().withHeight(0.4f * d));

    const int linkHeight = ch / 9;
    const float chf = static_cast<float>(ch);
    // The link's top sits 0.7 of a ninth of the content height above the content's bottom: for ch
    // = 450, the top is at cy + 415 and the link is 50 high.
    link.setBounds(cx, cy + static_cast<int>(chf - 0.7f * chf / 9.0f), cw, linkHeight);
    link.setFont(Korven::getFontLight(), true, juce::Justification::centred);
}
