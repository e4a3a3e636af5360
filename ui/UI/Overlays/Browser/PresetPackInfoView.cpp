/*
 * Shows a preset pack's picture, name, preset count, description and a link button in a rounded
 * panel. Data arrives only through fillPackInfo, which hides the picture when there is no valid
 * image and the link button when there is no link. resized sets the fonts and places every child
 * from the panel's width and height.
 */
#include "PresetPackInfoView.h"

#include "LookAndFeel/CommonLookAndFeel.h"
#include "LookAndFeel/Korven.h"
#include "UI/Controls/Icons/IconPath.h"
#include "UI/Overlays/Browser/Truncated.h"

namespace
{
// Draws the 40 by 40 link icon: a rounded backdrop with the icon path stroked in blue at a width
// of 40/14.
juce::Image drawLinkPicture()
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    g.setColour(Korven::background.withAlpha(0.9f));
    g.fillRoundedRectangle(0.0f, 0.0f, 40.0f, 40.0f, 8.0f);
    WebUrlPath icon;
    g.setColour(Korven::blue);
    g.strokePath(
        icon.path(0.0f, 0.0f, 40.0f, 40.0f),
        juce::PathStrokeType(40.0f / 14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    return image;
}
} // namespace

PresetPackInfoView::PresetPackInfoView()
{
    addAndMakeVisible(picture);
    for (auto* label : {&nameLabel, &countLabel, &descriptionLabel})
    {
        label->setLookAndFeel(&look);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(*label);
    }
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setMinimumHorizontalScale(0.1f);
    countLabel.setJustificationType(juce::Justification::centred);
    countLabel.setColour(juce::Label::textColourId, Korven::blue);
    descriptionLabel.setJustificationType(juce::Justification::horizontallyJustified);

    const auto image = drawLinkPicture();
    // One image serves all three states, at full, 0.7 and 0.4 opacity for normal, hover and
    // pressed.
    linkButton.setImages(true, true, true, image, 1.0f, {}, image, 0.7f, {}, image, 0.4f, {});
    linkButton.onClick = [this]
    {
        if (!link.isEmpty())
            link.launchInDefaultBrowser();
    };
    // Hidden until fillPackInfo receives a link.
    addChildComponent(linkButton);
}

PresetPackInfoView::~PresetPackInfoView()
{
    for (auto* label : {&nameLabel, &countLabel, &descriptionLabel})
        label->setLookAndFeel(nullptr);
}

void PresetPackInfoView::fillPackInfo(juce::String name, unsigned long presetCount, juce::String description,
                                      juce::URL newLink, juce::Image image)
{
    // Without a valid image the picture is hidden and keeps its old image.
    picture.setVisible(image.isValid());
    if (image.isValid())
        picture.setImage(image);
    nameLabel.setText(name, juce::dontSendNotification);
    // A count of 12 gives "12 presets"; zero gives empty text.
    countLabel.setText(presetCount != 0 ? juce::String(static_cast<juce::uint64>(presetCount)) + " presets"
                                        : juce::String(),
                       juce::dontSendNotification);
    descriptionLabel.setText(description, juce::dontSendNotification);
    // An empty link hides the button but leaves the earlier link stored.
    if (newLink.isEmpty())
        linkButton.setVisible(false);
    else
    {
        // Moved, not copied: JUCE's copy assignment of a URL hands memcpy a null pointer when
        // the URL carries no POST data.
        link = std::move(newLink);
        linkButton.setVisible(true);
    }
}

void PresetPackInfoView::paint(juce::Graphics& g)
{
    g.setColour(Korven::background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 0.015f * static_cast<float>(getHeight()));
}

void PresetPackInfoView::resized()
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // u is a tenth of the height, the unit for the fonts and the count row.
    const float u = 0.1f * H;
    nameLabel.setFont(Korven::getFontLight().withHeight(0.9f * u));
    countLabel.setFont(Korven::getFontLight().withHeight(0.6f * u));
    descriptionLabel.setFont(Korven::getFontLight().withHeight(0.6f * u));
    // e is a 5% margin and iw the width inside it, both rounded down; s is the picture's square,
    // 34% of iw, inset by n. With W = 300: e = 15, iw = 270, s ≈ 91.8.
    const float e = static_cast<float>(static_cast<int>(0.05f * W));
    const float iw = static_cast<float>(static_cast<int>(W - 0.1f * W));
    const float s = 0.34f * iw;
    const float n = 0.04f * s;
    picture.setBounds(truncated(e + n, e + n, s - 2 * n, s - 2 * n));
    const float side = 0.22f * s - 1.2f * n;
    // The link button sits in the picture's lower-right corner, 78% of s in from the margin.
    linkButton.setBounds(truncated(e + 0.78f * s, e + 0.78f * s, side, side));
    nameLabel.setBounds(truncated(e + s, e, iw - s, s));
    countLabel.setBounds(truncated(e + s, e + s - u, iw - s, u));
    // J is the usable height; the description runs from below the picture down to J minus 16% of
    // J. With H = 500 and W = 300, J = 484 and its height is ≈ 314.8.
    const float J = static_cast<float>(static_cast<int>(H - 0.05f * W - 1));
    descriptionLabel.setBounds(truncated(e, e + s, iw, J - s - 0.1f * J - 0.06f * J));
}
