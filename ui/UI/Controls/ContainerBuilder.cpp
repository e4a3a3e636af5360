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

// Element i as an engine parameter; a missing element throws std::out_of_range.
Parameter* parameterAt(const std::vector<ParameterBase*>& list, size_t index)
{
    return dynamic_cast<Parameter*>(list.at(index));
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

UIContainer* ContainerBuilder::build(ParameterBase* parameter, std::string name, int type,
                                     std::vector<ParameterBase*> parameters, std::vector<std::string> names,
                                     std::vector<juce::Colour> colours)
{
    auto* main = dynamic_cast<Parameter*>(parameter);
    auto* display = dynamic_cast<ParameterUI*>(parameter);
    // Any int converts to UIType (its underlying type); codes without a kind reach the default.
    switch (static_cast<UIType>(type))
    {
    case UIType::Slider:
        return new SliderContainer(main, name, false, names);
    case UIType::DoubleSlider:
        return new DoubleSliderContainer(main, parameterAt(parameters, 0), colours, name);
    case UIType::Knob:
        return new KnobContainer(main, name, false, names);
    case UIType::WaveformKnob:
        return new WaveformKnobContainer(main, name, false, names.empty() ? std::string() : names[0]);
    case UIType::OnOff:
        return new OnOffContainer(main, name, names);
    case UIType::OnOffGroup:
        return new OnOffGroupContainer(withMain(main, parameters), name, names);
    case UIType::BitFlagsGroup:
        return new BitFlagsGroupContainer(main, name, names);
    case UIType::SimpleButton:
        return new SimpleButtonContainer(main, name);
    case UIType::XYControl:
        return new XYControlContainer<XYControlView>(main, parameterAt(parameters, 0), name);
    case UIType::TimeStopXYControl:
        return new TimeStopXYControlContainer(main, parameterAt(parameters, 0), parameterAt(parameters, 1),
                                              name);
    case UIType::XYMidi:
        return new XYMidiContainer(main, parameterAt(parameters, 0), name);
    case UIType::Filter:
        return new FilterContainer(main, parameterAt(parameters, 0), name);
    case UIType::DoubleFilter:
    {
        // Four parameters (main and three) or six (main and five).
        const size_t extras = parameters.size() >= 5 ? 5 : 3;
        std::vector<Parameter*> all{main};
        for (size_t i = 0; i < extras; ++i)
            all.push_back(parameterAt(parameters, i));
        return new DoubleFilterContainer(all, name);
    }
    case UIType::Radio:
        return new RadioContainer(main, name, names);
    case UIType::PeakMeter:
        return new PeakMeterContainer(display, name);
    case UIType::DropdownList:
        return new DropdownListContainer(parameter, name, names, colours);
    case UIType::MultiOscilloscope:
        return new MultiOscilloscopeContainer(display, name);
    case UIType::GranulizerView:
        return new GranulizerViewContainer(display, name);
    case UIType::StepSequencer:
        return new StepSequencerContainer(main, asParameters(parameters), name);
    case UIType::CurveSequencer:
        return new CurveSequencerContainer(main, asParameters(parameters), name);
    case UIType::WaveshaperView:
        if (parameters.empty())
            return new WaveshaperViewContainer(main, name);
        return new WaveshaperViewContainer(main, parameterAt(parameters, 0), parameterAt(parameters, 1),
                                           name);
    case UIType::PhaserView:
        return new PhaserViewContainer(main, parameterAt(parameters, 0), name);
    case UIType::Mutable:
        return new MutableContainer(withMain(main, parameters), name);
    case UIType::ADSR:
        return new ADSRContainer(main, asParameters(parameters), name);
    case UIType::FireflyView:
        return new FireflyViewContainer(display, name);
    case UIType::WavetableView:
        return new WavetableViewContainer(main, parameterAt(parameters, 0), name);
    case UIType::SimpleCurve:
        // Optional: a published position, then a mode switch.
        return new SimpleCurveContainer(
            main, name, parameters.empty() ? nullptr : dynamic_cast<ParameterUI*>(parameters.at(0)),
            parameters.size() < 2 ? nullptr : parameterAt(parameters, 1));
    case UIType::CompressorView:
        return new CompressorViewContainer(display, parameterAt(parameters, 0), parameterAt(parameters, 1),
                                           name);
    case UIType::MultibandCompressor:
        return new MultibandCompressorContainer(display, asParameters(parameters), name);
    case UIType::SampleView:
        return new SampleViewContainer(display, asParameters(parameters), name);
    default:
        return nullptr;
    }
}
