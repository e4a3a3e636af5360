#include "ContainerBuilder.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/Button/SimpleButtonContainer.h"
#include "UI/Controls/DropdownList/DropdownListContainer.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/Mutable/MutableContainer.h"
#include "UI/Controls/OnOff/OnOffContainer.h"
#include "UI/Controls/Radio/RadioContainer.h"
#include "UI/Controls/Slider/SliderContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"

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
} // namespace

UIContainer* ContainerBuilder::build(ParameterBase* parameter, std::string name, int type,
                                     std::vector<ParameterBase*> parameters, std::vector<std::string> names,
                                     std::vector<juce::Colour> colours)
{
    auto* main = dynamic_cast<Parameter*>(parameter);
    // Any int converts to UIType (its underlying type); codes without a kind reach the default.
    switch (static_cast<UIType>(type))
    {
    case UIType::Slider:
        return new SliderContainer(main, name, false, names);
    case UIType::Knob:
        return new KnobContainer(main, name, false, names);
    case UIType::WaveformKnob:
        return new WaveformKnobContainer(main, name, false, names.empty() ? std::string() : names[0]);
    case UIType::OnOff:
        return new OnOffContainer(main, name, names);
    case UIType::SimpleButton:
        return new SimpleButtonContainer(main, name);
    case UIType::Radio:
        return new RadioContainer(main, name, names);
    case UIType::PeakMeter:
        return new PeakMeterContainer(dynamic_cast<ParameterUI*>(parameter), name);
    case UIType::DropdownList:
        return new DropdownListContainer(parameter, name, names, colours);
    case UIType::StepSequencer:
        return new StepSequencerContainer(main, asParameters(parameters), name);
    case UIType::Mutable:
    {
        std::vector<Parameter*> all{main};
        for (auto* p : asParameters(parameters))
            all.push_back(p);
        return new MutableContainer(all, name);
    }
    default:
        return nullptr;
    }
}
