#pragma once

#include "UI/PluginDesign.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

class BrimvaleProcessor;
class Page;
class Section;

// KORVEN Brimvale's window: a KICK and a DUCKER section side by side over a full-width strip with
// the MIDI switch and the 16-step sequencer, on one page of 790 x 330 that scales from 0.8 to 1.5.
class BrimvaleDesign : public PluginDesign
{
public:
    BrimvaleDesign();
    ~BrimvaleDesign() override;

    std::vector<ParameterGroup*> getParameterGroups() override { return {}; }
    std::vector<MutableGroup*> getMutableGroups() override { return {}; }
    std::vector<Page*> getUiStack() override;
    std::map<int, ParameterUISettings> getUiSettings() override;
    juce::XmlElement* getAppLogo() override { return appLogo.get(); }
    juce::XmlElement* getKorvenLogo() override { return korvenLogo.get(); }

    // The three sections and the page, in the places the window shows them.
    void createLayout();

    // Destroyed in reverse order: the page before the sections it places.
    std::unique_ptr<juce::XmlElement> korvenLogo;
    std::unique_ptr<juce::XmlElement> appLogo;
    std::unique_ptr<Section> kickSection;
    std::unique_ptr<Section> duckerSection;
    std::unique_ptr<Section> sequencerSection;
    std::unique_ptr<Page> page;

protected:
    std::shared_ptr<PluginHeader> createHeader(const HeaderSettings& settings) override;
};

// Builds the design and the product's editor window for a processor.
std::unique_ptr<juce::AudioProcessorEditor> createBrimvaleEditor(BrimvaleProcessor& processor);
