/*
 * Registers each of the library's control kinds with a ContainerBuilder. Each add call pairs a
 * UIType code with a factory that builds the container from a Placement. A Placement carries the
 * main or display parameter, the extras, names, colours and name. Where a kind needs extra
 * parameters, the call also gives how many, and whether they may be missing altogether. Kinds
 * registered without a count pass 0 and false.
 */
#include "LibraryKinds.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/ADSR/ADSRContainer.h"
#include "UI/Controls/BitFlagsGroup/BitFlagsGroupContainer.h"
#include "UI/Controls/Button/SimpleButtonContainer.h"
#include "UI/Controls/Compressor/CompressorViewContainer.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "UI/Controls/DoubleFilter/DoubleFilterContainer.h"
#include "UI/Controls/DoubleSlider/DoubleSliderContainer.h"
#include "UI/Controls/DropdownList/DropdownListContainer.h"
#include "UI/Controls/Filter/FilterContainer.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/MultiOscilloscope/MultiOscilloscopeContainer.h"
#include "UI/Controls/MultibandCompressor/MultibandCompressorContainer.h"
#include "UI/Controls/Mutable/MutableContainer.h"
#include "UI/Controls/OnOff/OnOffContainer.h"
#include "UI/Controls/OnOffGroup/OnOffGroupContainer.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/Radio/RadioContainer.h"
#include "UI/Controls/SampleView/SampleViewContainer.h"
#include "UI/Controls/SimpleCurve/SimpleCurveContainer.h"
#include "UI/Controls/Slider/SliderContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "UI/Controls/TimeStopXYControl/TimeStopXYControlContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"
#include "UI/Controls/XYControl/XYControlContainer.h"
#include "UI/Controls/XYMidi/XYMidiContainer.h"
#include "UI/UIDescription.h"

namespace
{
using Placement = ContainerBuilder::Placement;
using Made = std::unique_ptr<UIContainer>;

// UIType is converted to the int code registerKind takes.
void add(ContainerBuilder& builder, UIType type, ContainerBuilder::Factory factory, size_t requiredExtras = 0,
         bool extrasOptional = false)
{
    builder.registerKind(static_cast<int>(type), std::move(factory), requiredExtras, extrasOptional);
}
} // namespace

void registerLibraryKinds(ContainerBuilder& builder)
{
    // The false flag passed to the slider and knob containers is fixed for both kinds.
    add(builder, UIType::Slider,
        [](const Placement& p) -> Made
        { return std::make_unique<SliderContainer>(p.main, p.name, false, p.names); });
    // Requires one extra, used as extra(0), alongside the placement's colours.
    add(
        builder, UIType::DoubleSlider,
        [](const Placement& p) -> Made
        { return std::make_unique<DoubleSliderContainer>(p.main, p.extra(0), p.colours, p.name); },
        1);
    add(builder, UIType::Knob,
        [](const Placement& p) -> Made
        { return std::make_unique<KnobContainer>(p.main, p.name, false, p.names); });
    add(builder, UIType::WaveformKnob,
        [](const Placement& p) -> Made
        {
            // With no names the knob gets an empty string rather than reading names[0].
            return std::make_unique<WaveformKnobContainer>(p.main, p.name, false,
                                                           p.names.empty() ? std::string() : p.names[0]);
        });
    add(builder, UIType::OnOff,
        [](const Placement& p) -> Made { return std::make_unique<OnOffContainer>(p.main, p.name, p.names); });
    // The group receives the list from withMain() instead of main alone, and the names as its
    // switch texts.
    add(builder, UIType::OnOffGroup,
        [](const Placement& p) -> Made
        { return std::make_unique<OnOffGroupContainer>(p.withMain(), p.name, p.names); });
    add(builder, UIType::BitFlagsGroup,
        [](const Placement& p) -> Made
        { return std::make_unique<BitFlagsGroupContainer>(p.main, p.name, p.names); });
    add(builder, UIType::SimpleButton,
        [](const Placement& p) -> Made { return std::make_unique<SimpleButtonContainer>(p.main, p.name); });
    // Requires one extra, used as extra(0).
    add(
        builder, UIType::XYControl,
        [](const Placement& p) -> Made
        { return std::make_unique<XYControlContainer<XYControlView>>(p.main, p.extra(0), p.name); },
        1);
    // Requires two extras, passed in order as extra(0) and extra(1).
    add(
        builder, UIType::TimeStopXYControl,
        [](const Placement& p) -> Made
        { return std::make_unique<TimeStopXYControlContainer>(p.main, p.extra(0), p.extra(1), p.name); },
        2);
    add(
        builder, UIType::XYMidi,
        [](const Placement& p) -> Made
        { return std::make_unique<XYMidiContainer>(p.main, p.extra(0), p.name); },
        1);
    add(
        builder, UIType::Filter,
        [](const Placement& p) -> Made
        { return std::make_unique<FilterContainer>(p.main, p.extra(0), p.name); },
        1);
    // Four parameters (main and three) or six (main and five).
    add(
        builder, UIType::DoubleFilter,
        [](const Placement& p) -> Made
        {
            std::vector<Parameter*> all{p.main};
            // With five or more extras, five are taken; otherwise three. For example, four extras
            // give main plus three (four parameters), and seven give main plus five, so any beyond
            // the fifth are ignored.
            for (size_t i = 0; i < (p.extras.size() >= 5 ? 5u : 3u); ++i)
                all.push_back(p.extra(i));
            return std::make_unique<DoubleFilterContainer>(all, p.name);
        },
        3);
    add(builder, UIType::Radio,
        [](const Placement& p) -> Made { return std::make_unique<RadioContainer>(p.main, p.name, p.names); });
    // Display-only kinds are built from p.display rather than p.main.
    add(builder, UIType::PeakMeter,
        [](const Placement& p) -> Made { return std::make_unique<PeakMeterContainer>(p.display, p.name); });
    add(builder, UIType::DropdownList,
        [](const Placement& p) -> Made
        { return std::make_unique<DropdownListContainer>(p.parameter, p.name, p.names, p.colours); });
    add(builder, UIType::MultiOscilloscope,
        [](const Placement& p) -> Made
        { return std::make_unique<MultiOscilloscopeContainer>(p.display, p.name); });
    add(builder, UIType::GranulizerView,
        [](const Placement& p) -> Made
        { return std::make_unique<GranulizerViewContainer>(p.display, p.name); });
    // Sequencers take all extras as one list and are registered without a required count.
    add(builder, UIType::StepSequencer,
        [](const Placement& p) -> Made
        { return std::make_unique<StepSequencerContainer>(p.main, p.extraParameters(), p.name); });
    add(builder, UIType::CurveSequencer,
        [](const Placement& p) -> Made
        { return std::make_unique<CurveSequencerContainer>(p.main, p.extraParameters(), p.name); });
    // Drive alone, or drive with both of its extras.
    add(
        builder, UIType::WaveshaperView,
        [](const Placement& p) -> Made
        {
            // Registered as needing two extras that may be absent altogether. With none, the
            // drive-only constructor is used; otherwise the first two extras are passed.
            if (p.extras.empty())
                return std::make_unique<WaveshaperViewContainer>(p.main, p.name);
            return std::make_unique<WaveshaperViewContainer>(p.main, p.extra(0), p.extra(1), p.name);
        },
        2, true);
    // Requires one extra, used as extra(0).
    add(
        builder, UIType::PhaserView,
        [](const Placement& p) -> Made
        { return std::make_unique<PhaserViewContainer>(p.main, p.extra(0), p.name); },
        1);
    // Takes the list from withMain(), as OnOffGroup does.
    add(builder, UIType::Mutable,
        [](const Placement& p) -> Made { return std::make_unique<MutableContainer>(p.withMain(), p.name); });
    // The ADSR takes all extras as one list alongside main.
    add(builder, UIType::ADSR,
        [](const Placement& p) -> Made
        { return std::make_unique<ADSRContainer>(p.main, p.extraParameters(), p.name); });
    add(builder, UIType::FireflyView,
        [](const Placement& p) -> Made { return std::make_unique<FireflyViewContainer>(p.display, p.name); });
    // Requires one extra, used as extra(0).
    add(
        builder, UIType::WavetableView,
        [](const Placement& p) -> Made
        { return std::make_unique<WavetableViewContainer>(p.main, p.extra(0), p.name); },
        1);
    // Optional: a published position, then a mode switch.
    add(builder, UIType::SimpleCurve,
        [](const Placement& p) -> Made
        {
            // The dynamic_cast gives nullptr when the first extra is not a ParameterUI, the same
            // as when there are no extras. The kind is registered without a required count.
            return std::make_unique<SimpleCurveContainer>(
                p.main, p.name, p.extras.empty() ? nullptr : dynamic_cast<ParameterUI*>(p.extras[0]),
                p.extra(1));
        });
    // Requires two extras and is built on the display parameter.
    add(
        builder, UIType::CompressorView,
        [](const Placement& p) -> Made
        { return std::make_unique<CompressorViewContainer>(p.display, p.extra(0), p.extra(1), p.name); },
        2);
    // Both kinds pair the display parameter with every extra.
    add(builder, UIType::MultibandCompressor,
        [](const Placement& p) -> Made
        { return std::make_unique<MultibandCompressorContainer>(p.display, p.extraParameters(), p.name); });
    add(builder, UIType::SampleView,
        [](const Placement& p) -> Made
        { return std::make_unique<SampleViewContainer>(p.display, p.extraParameters(), p.name); });
}
