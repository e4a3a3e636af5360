#pragma once

#include "LookAndFeel/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The picture, name, preset count, description and web link of the selected preset's pack, at
// the left of the preset browser (only for products that show pack information).
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();
    ~PresetPackInfoView() override;

    void fillPackInfo(juce::String name, unsigned long presetCount, juce::String description, juce::URL link,
                      juce::Image picture);

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Label& getNameLabel() const { return nameLabel; }
    const juce::Label& getCountLabel() const { return countLabel; }
    const juce::Label& getDescriptionLabel() const { return descriptionLabel; }
    const juce::ImageComponent& getPicture() const { return picture; }
    const juce::ImageButton& getLinkButton() const { return linkButton; }

private:
    juce::ImageComponent picture;
    juce::Label nameLabel;
    juce::Label countLabel;
    juce::Label descriptionLabel;
    juce::ImageButton linkButton;
    PresetButtonLookAndFeel look;
    juce::URL link;
};
