#include "BrimvaleDesign.h"

#include "BrimvaleEditor.h"
#include "BrimvaleProcessor.h"
#include "FontData.h"
#include "LookAndFeel/Korven.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Page.h"
#include "UI/PluginHeader.h"
#include "UI/Section.h"

namespace
{
juce::XmlElement* parseSvg(const char* text)
{
    return juce::XmlDocument::parse(juce::String::fromUTF8(text)).release();
}

UIColumn column(float width, std::vector<std::pair<int, float>> slots)
{
    UIColumn c;
    c.width = width;
    for (const auto& [id, height] : slots)
        c.parameters.push_back({id, height, 0.0f, 1.0f});
    return c;
}
} // namespace

BrimvaleDesign::BrimvaleDesign()
{
    width = 790;
    height = 330;
    minScale = 0.8f;
    maxScale = 1.5f;
}

BrimvaleDesign::~BrimvaleDesign()
{
    delete page;
    delete sequencerSection;
    delete duckerSection;
    delete kickSection;
    delete appLogo;
    delete korvenLogo;
}

void BrimvaleDesign::createLayout()
{
    korvenLogo = parseSvg(FontData::KORVEN_svg);
    appLogo = parseSvg(FontData::BrimvaleLogo_svg);

    kickSection =
        new Section({column(1.2f, {{18, 1}, {17, 1}, {19, 1}}), column(1, {{22, 3}}),
                     column(1.5f, {{20, 1.5f}, {21, 1.5f}}), column(1, {{23, 3}}), column(1, {{24, 3}}),
                     column(1.5f, {{25, 1.5f}, {26, 1.5f}}), column(1, {{27, 3}}),
                     column(1, {{29, 0.8f}, {28, 2.2f}}), column(0.5f, {{36, 3}})},
                    "KICK", Korven::blue, {}, false, true);
    duckerSection =
        new Section({column(0.5f, {{37, 3}}), column(1, {{32, 3}}), column(1.5f, {{30, 1.5f}, {31, 1.5f}}),
                     column(1, {{33, 3}}), column(1, {{34, 3}})},
                    "DUCKER", Korven::orange, {}, false, true);
    sequencerSection =
        new Section({column(1, {{35, 1}}), column(16, {{1, 1}})}, "", Korven::blue, {}, true, false);
    page = new Page(
        {{kickSection, 2.0f, 0, 1.0f}, {duckerSection, 1.0f, 0, 1.0f}, {sequencerSection, 3.0f, 1, 0.35f}},
        "");
}

std::vector<Page*> BrimvaleDesign::getUiStack()
{
    return {page};
}

std::map<int, ParameterUISettings> BrimvaleDesign::getUiSettings()
{
    std::map<int, ParameterUISettings> settings;
    settings[18] = ParameterUISettings("SEQ. LEN.", 2);
    settings[17] = ParameterUISettings("STEPS RES.", 2);
    settings[19] = ParameterUISettings("GROOVE", 2);
    settings[22] = ParameterUISettings("TUNE", 0);
    settings[20] = ParameterUISettings("WAVEFORM", 3, {}, {"waveform|sin|tri"});
    settings[21] = ParameterUISettings("HARDNESS", 2);
    settings[23] = ParameterUISettings("BODY", 0);
    settings[24] = ParameterUISettings("IMPACT", 0);
    settings[25] = ParameterUISettings("PUNCH", 2);
    settings[26] = ParameterUISettings("PUNCH DECAY", 2);
    settings[27] = ParameterUISettings("DECAY", 0);
    settings[29] = ParameterUISettings("GHOST", 4);
    settings[28] = ParameterUISettings("GAIN", 0);
    settings[32] = ParameterUISettings("THRESHOLD", 0);
    settings[30] = ParameterUISettings("ATTACK", 2);
    settings[31] = ParameterUISettings("RELEASE", 2);
    settings[33] = ParameterUISettings("RATIO", 0);
    settings[34] = ParameterUISettings("MAKEUP", 0);
    settings[36] = ParameterUISettings("", 14);
    settings[37] = ParameterUISettings("", 14);
    settings[35] = ParameterUISettings("MIDI IN", 4);
    settings[1] = ParameterUISettings("SEQUENCER", 18, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    return settings;
}

std::shared_ptr<PluginHeader> BrimvaleDesign::createHeader(const HeaderSettings& s)
{
    return std::make_shared<PluginHeader>(s.appLogo, s.smallLogo, s.transparentLogo, s.korvenLogo,
                                          s.categories, s.showPresetPackInfo, s.productIdentifier);
}

juce::AudioProcessorEditor* createBrimvaleEditor(BrimvaleProcessor& processor)
{
    auto* design = new BrimvaleDesign();
    design->createLayout();
    return new BrimvaleEditor(processor, design, new ContainerBuilder());
}
