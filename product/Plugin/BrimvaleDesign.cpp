/*
 * Lays out the product's window. createLayout parses the two SVG logos and builds three sections
 * from columns of parameter slots, then places them on the single page that getUiStack returns.
 * getUiSettings gives each shown parameter its label and control type. In that map, the Step01
 * control also carries the ids of the other fifteen steps. createBrimvaleEditor builds the design
 * and runs createLayout before the editor receives it, since the logos and page stay null until
 * that call.
 */
#include "BrimvaleDesign.h"

#include "BrimvaleEditor.h"
#include "BrimvaleProcessor.h"
#include "KorvenBrimvaleParameterList.h"
#include "LookAndFeel/Korven.h"
#include "ProductData.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Page.h"
#include "UI/PluginHeader.h"
#include "UI/Section.h"

using namespace Brimvale;

namespace
{
using Siblings = std::map<int, std::vector<int>>;

// juce::XmlDocument::parse returns null for text it cannot parse, so a broken logo becomes a null
// logo.
std::unique_ptr<juce::XmlElement> parseSvg(const char* text)
{
    return juce::XmlDocument::parse(juce::String::fromUTF8(text));
}

// The steps after the first, which the sequencer control edits alongside Step01.
std::vector<int> otherSteps()
{
    // Assumes Step01 ... Step16 are consecutive ids, and yields 15 ids, from Step01 + 1 through
    // Step16.
    std::vector<int> steps;
    for (unsigned long step = Step01 + 1; step <= Step16; ++step)
        steps.push_back(static_cast<int>(step));
    return steps;
}

// Each slot is stored as {id, height, 0.0f, 1.0f}. In the kick and ducker sections, the slot
// heights in every column add up to 3: for example, GhostMode 0.8 plus KickVolume 2.2, or three
// slots of 1.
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

BrimvaleDesign::~BrimvaleDesign() = default;

void BrimvaleDesign::createLayout()
{
    // The logos are parsed here and not in the constructor, so getAppLogo and getKorvenLogo return
    // null until createLayout has run.
    korvenLogo = parseSvg(ProductData::KORVEN_svg);
    appLogo = parseSvg(ProductData::BrimvaleLogo_svg);

    // The kick section has nine columns with widths adding up to 9.7, ending with the narrow
    // KickPeak meter.
    kickSection = std::make_unique<Section>(
        std::vector<UIColumn>{
            column(1.2f, {{SequenceLength, 1}, {StepsPerBeat, 1}, {Groove, 1}}), column(1, {{KickTune, 3}}),
            column(1.5f, {{KickWaveform, 1.5f}, {KickHardness, 1.5f}}), column(1, {{KickBody, 3}}),
            column(1, {{KickImpact, 3}}), column(1.5f, {{KickPunch, 1.5f}, {KickPunchDecay, 1.5f}}),
            column(1, {{KickDecay, 3}}), column(1, {{GhostMode, 0.8f}, {KickVolume, 2.2f}}),
            column(0.5f, {{KickPeak, 3}})},
        "KICK", Korven::blue, Siblings{}, false, true);
    duckerSection = std::make_unique<Section>(
        std::vector<UIColumn>{column(0.5f, {{SourcePeak, 3}}), column(1, {{CompressorThreshold, 3}}),
                              column(1.5f, {{CompressorAttack, 1.5f}, {CompressorRelease, 1.5f}}),
                              column(1, {{CompressorRatio, 3}}), column(1, {{CompressorMakeUp, 3}})},
        "DUCKER", Korven::orange, Siblings{}, false, true);
    // One Step01 slot, 16 wide, stands for the whole sequencer; getUiSettings attaches the other
    // steps to it through otherSteps().
    sequencerSection = std::make_unique<Section>(
        std::vector<UIColumn>{column(1, {{MidiNotes, 1}}), column(16, {{Step01, 1}})}, "", Korven::blue,
        Siblings{}, true, false);
    // The page receives raw section pointers while the design keeps ownership. page is declared
    // after the sections, so it is destroyed before them.
    page = std::make_unique<Page>(std::vector<UISection>{{kickSection.get(), 2.0f, 0, 1.0f},
                                                         {duckerSection.get(), 1.0f, 0, 1.0f},
                                                         {sequencerSection.get(), 3.0f, 1, 0.35f}},
                                  "");
}

std::vector<Page*> BrimvaleDesign::getUiStack()
{
    return {page.get()};
}

std::map<int, ParameterUISettings> BrimvaleDesign::getUiSettings()
{
    // Keyed by parameter id. Parameters left out of this map, such as Step02 ... Step16, get no
    // control of their own.
    std::map<int, ParameterUISettings> settings;
    settings[SequenceLength] = ParameterUISettings("SEQ. LEN.", UIType::Knob);
    settings[StepsPerBeat] = ParameterUISettings("STEPS RES.", UIType::Knob);
    settings[Groove] = ParameterUISettings("GROOVE", UIType::Knob);
    settings[KickTune] = ParameterUISettings("TUNE", UIType::Slider);
    settings[KickWaveform] = ParameterUISettings("WAVEFORM", UIType::WaveformKnob, {}, {"waveform|sin|tri"});
    settings[KickHardness] = ParameterUISettings("HARDNESS", UIType::Knob);
    settings[KickBody] = ParameterUISettings("BODY", UIType::Slider);
    settings[KickImpact] = ParameterUISettings("IMPACT", UIType::Slider);
    settings[KickPunch] = ParameterUISettings("PUNCH", UIType::Knob);
    settings[KickPunchDecay] = ParameterUISettings("PUNCH DECAY", UIType::Knob);
    settings[KickDecay] = ParameterUISettings("DECAY", UIType::Slider);
    settings[GhostMode] = ParameterUISettings("GHOST", UIType::OnOff);
    settings[KickVolume] = ParameterUISettings("GAIN", UIType::Slider);
    settings[CompressorThreshold] = ParameterUISettings("THRESHOLD", UIType::Slider);
    settings[CompressorAttack] = ParameterUISettings("ATTACK", UIType::Knob);
    settings[CompressorRelease] = ParameterUISettings("RELEASE", UIType::Knob);
    settings[CompressorRatio] = ParameterUISettings("RATIO", UIType::Slider);
    settings[CompressorMakeUp] = ParameterUISettings("MAKEUP", UIType::Slider);
    // The two peak meters have empty labels.
    settings[KickPeak] = ParameterUISettings("", UIType::PeakMeter);
    settings[SourcePeak] = ParameterUISettings("", UIType::PeakMeter);
    settings[MidiNotes] = ParameterUISettings("MIDI IN", UIType::OnOff);
    // The only entry that passes ids of other parameters, so that a single sequencer control edits
    // all sixteen steps.
    settings[Step01] = ParameterUISettings("SEQUENCER", UIType::StepSequencer, otherSteps());
    return settings;
}

std::shared_ptr<PluginHeader> BrimvaleDesign::createHeader(const HeaderSettings& s)
{
    // Passes every header field through unchanged.
    return std::make_shared<PluginHeader>(s.appLogo, s.smallLogo, s.transparentLogo, s.korvenLogo,
                                          s.categories, s.showPresetPackInfo, s.product);
}

std::unique_ptr<juce::AudioProcessorEditor> createBrimvaleEditor(BrimvaleProcessor& processor)
{
    // createLayout must come before the editor is constructed, because the editor looks up
    // controls such as Step01 and the meters while it is being built.
    auto design = std::make_unique<BrimvaleDesign>();
    design->createLayout();
    return std::make_unique<BrimvaleEditor>(processor, std::move(design),
                                            std::make_unique<ContainerBuilder>());
}
