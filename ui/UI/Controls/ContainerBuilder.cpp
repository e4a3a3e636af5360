#include "ContainerBuilder.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/ADSR/ADSRContainer.h"
#include "UI/Controls/BitFlagsGroup/BitFlagsGroupContainer.h"
#include "UI/Controls/Button/SimpleButtonContainer.h"
#include "UI/Controls/Compressor/CompressorViewContainer.h"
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

namespace
{
std::vector<Parameter*> asParameters(const std::vector<ParameterBase*>& list)
{
    std::vector<Parameter*> result;
    result.reserve(list.size());
    for (auto* p : list)
        result.push_back(dynamic_cast<Parameter*>(p));
    return result;
}

// Element i as an engine parameter; build() has checked that the list is long enough.
Parameter* parameterAt(const std::vector<ParameterBase*>& list, size_t index)
{
    return dynamic_cast<Parameter*>(list[index]);
}

// The main parameter followed by every extra one.
std::vector<Parameter*> withMain(Parameter* main, const std::vector<ParameterBase*>& list)
{
    std::vector<Parameter*> all{main};
    for (auto* p : asParameters(list))
        all.push_back(p);
    return all;
}
} // namespace

size_t ContainerBuilder::missingExtras(int type, size_t given)
{
    size_t needed = 0;
    switch (static_cast<UIType>(type))
    {
    case UIType::DoubleSlider:
    case UIType::XYControl:
    case UIType::XYMidi:
    case UIType::Filter:
    case UIType::PhaserView:
    case UIType::WavetableView:
        needed = 1;
        break;
    case UIType::TimeStopXYControl:
    case UIType::CompressorView:
        needed = 2;
        break;
    case UIType::DoubleFilter:
        needed = 3;
        break;
    case UIType::WaveshaperView:
        // Drive alone, or drive with both of its extras.
        needed = given == 0 ? 0 : 2;
        break;
    default:
        break;
    }
    return given < needed ? needed - given : 0;
}

std::unique_ptr<UIContainer> ContainerBuilder::build(ParameterBase* parameter, std::string name, int type,
                                                     std::vector<ParameterBase*> parameters,
                                                     std::vector<std::string> names,
                                                     std::vector<juce::Colour> colours)
{
    if (missingExtras(type, parameters.size()) > 0)
        return nullptr;
    auto* main = dynamic_cast<Parameter*>(parameter);
    auto* display = dynamic_cast<ParameterUI*>(parameter);
    // Any int converts to UIType (its underlying type); codes without a kind reach the default.
    switch (static_cast<UIType>(type))
    {
    case UIType::Slider:
        return std::make_unique<SliderContainer>(main, name, false, names);
    case UIType::DoubleSlider:
        return std::make_unique<DoubleSliderContainer>(main, parameterAt(parameters, 0), colours, name);
    case UIType::Knob:
        return std::make_unique<KnobContainer>(main, name, false, names);
    case UIType::WaveformKnob:
        return std::make_unique<WaveformKnobContainer>(main, name, false,
                                                       names.empty() ? std::string() : names[0]);
    case UIType::OnOff:
        return std::make_unique<OnOffContainer>(main, name, names);
    case UIType::OnOffGroup:
        return std::make_unique<OnOffGroupContainer>(withMain(main, parameters), name, names);
    case UIType::BitFlagsGroup:
        return std::make_unique<BitFlagsGroupContainer>(main, name, names);
    case UIType::SimpleButton:
        return std::make_unique<SimpleButtonContainer>(main, name);
    case UIType::XYControl:
        return std::make_unique<XYControlContainer<XYControlView>>(main, parameterAt(parameters, 0), name);
    case UIType::TimeStopXYControl:
        return std::make_unique<TimeStopXYControlContainer>(main, parameterAt(parameters, 0),
                                                            parameterAt(parameters, 1), name);
    case UIType::XYMidi:
        return std::make_unique<XYMidiContainer>(main, parameterAt(parameters, 0), name);
    case UIType::Filter:
        return std::make_unique<FilterContainer>(main, parameterAt(parameters, 0), name);
    case UIType::DoubleFilter:
    {
        // Four parameters (main and three) or six (main and five).
        const size_t extras = parameters.size() >= 5 ? 5 : 3;
        std::vector<Parameter*> all{main};
        for (size_t i = 0; i < extras; ++i)
            all.push_back(parameterAt(parameters, i));
        return std::make_unique<DoubleFilterContainer>(all, name);
    }
    case UIType::Radio:
        return std::make_unique<RadioContainer>(main, name, names);
    case UIType::PeakMeter:
        return std::make_unique<PeakMeterContainer>(display, name);
    case UIType::DropdownList:
        return std::make_unique<DropdownListContainer>(parameter, name, names, colours);
    case UIType::MultiOscilloscope:
        return std::make_unique<MultiOscilloscopeContainer>(display, name);
    case UIType::GranulizerView:
        return std::make_unique<GranulizerViewContainer>(display, name);
    case UIType::StepSequencer:
        return std::make_unique<StepSequencerContainer>(main, asParameters(parameters), name);
    case UIType::CurveSequencer:
        return std::make_unique<CurveSequencerContainer>(main, asParameters(parameters), name);
    case UIType::WaveshaperView:
        if (parameters.empty())
            return std::make_unique<WaveshaperViewContainer>(main, name);
        return std::make_unique<WaveshaperViewContainer>(main, parameterAt(parameters, 0),
                                                         parameterAt(parameters, 1), name);
    case UIType::PhaserView:
        return std::make_unique<PhaserViewContainer>(main, parameterAt(parameters, 0), name);
    case UIType::Mutable:
        return std::make_unique<MutableContainer>(withMain(main, parameters), name);
    case UIType::ADSR:
        return std::make_unique<ADSRContainer>(main, asParameters(parameters), name);
    case UIType::FireflyView:
        return std::make_unique<FireflyViewContainer>(display, name);
    case UIType::WavetableView:
        return std::make_unique<WavetableViewContainer>(main, parameterAt(parameters, 0), name);
    case UIType::SimpleCurve:
        // Optional: a published position, then a mode switch.
        return std::make_unique<SimpleCurveContainer>(
            main, name, parameters.empty() ? nullptr : dynamic_cast<ParameterUI*>(parameters[0]),
            parameters.size() < 2 ? nullptr : parameterAt(parameters, 1));
    case UIType::CompressorView:
        return std::make_unique<CompressorViewContainer>(display, parameterAt(parameters, 0),
                                                         parameterAt(parameters, 1), name);
    case UIType::MultibandCompressor:
        return std::make_unique<MultibandCompressorContainer>(display, asParameters(parameters), name);
    case UIType::SampleView:
        return std::make_unique<SampleViewContainer>(display, asParameters(parameters), name);
    default:
        return nullptr;
    }
}
