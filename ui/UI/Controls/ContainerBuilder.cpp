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
    // Compared unsigned, so that negative codes fall out with the unknown ones.
    switch (static_cast<unsigned int>(type))
    {
    case 0:
        return new SliderContainer(main, name, false, names);
    case 2:
        return new KnobContainer(main, name, false, names);
    case 3:
        return new WaveformKnobContainer(main, name, false, names.empty() ? std::string() : names[0]);
    case 4:
        return new OnOffContainer(main, name, names);
    case 7:
        return new SimpleButtonContainer(main, name);
    case 13:
        return new RadioContainer(main, name, names);
    case 14:
        return new PeakMeterContainer(dynamic_cast<ParameterUI*>(parameter), name);
    case 15:
        return new DropdownListContainer(parameter, name, names, colours);
    case 18:
        return new StepSequencerContainer(main, asParameters(parameters), name);
    case 22:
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
