/*
 * Turns a type code into a container. It looks up the registered kind, checks that enough extra
 * parameters were given, and hands the kind's factory a Placement that offers the main and extra
 * parameters already cast. The constructor fills the table with the library kinds, and later
 * registerKind calls replace entries by code.
 */
#include "ContainerBuilder.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/LibraryKinds.h"

Parameter* ContainerBuilder::Placement::extra(size_t i) const
{
    // An index past the end gives null instead of throwing, so a factory can ask for extras that
    // may be absent.
    return i < extras.size() ? dynamic_cast<Parameter*>(extras[i]) : nullptr;
}

std::vector<Parameter*> ContainerBuilder::Placement::extraParameters() const
{
    std::vector<Parameter*> result;
    result.reserve(extras.size());
    for (auto* p : extras)
        result.push_back(dynamic_cast<Parameter*>(p));
    return result;
}

std::vector<Parameter*> ContainerBuilder::Placement::withMain() const
{
    std::vector<Parameter*> all{main};
    for (auto* p : extraParameters())
        all.push_back(p);
    return all;
}

ContainerBuilder::ContainerBuilder()
{
    registerLibraryKinds(*this);
}

void ContainerBuilder::registerKind(int type, Factory factory, size_t requiredExtras, bool extrasOptional)
{
    kinds[type] = Kind{std::move(factory), requiredExtras, extrasOptional};
}

size_t ContainerBuilder::missingExtras(int type, size_t given) const
{
    const auto found = kinds.find(type);
    if (found == kinds.end())
        return 0;
    const auto& kind = found->second;
    // A kind needing 3 extras and given 1 lacks 2; a kind marked optional and built with no extras
    // lacks none.
    if (given >= kind.requiredExtras || (kind.extrasOptional && given == 0))
        return 0;
    return kind.requiredExtras - given;
}

std::unique_ptr<UIContainer> ContainerBuilder::build(ParameterBase* parameter, std::string name, int type,
                                                     std::vector<ParameterBase*> parameters,
                                                     std::vector<std::string> names,
                                                     std::vector<juce::Colour> colours)
{
    const auto found = kinds.find(type);
    // An unknown code and too few extras both give null before any Placement is built.
    if (found == kinds.end() || missingExtras(type, parameters.size()) > 0)
        return nullptr;
    Placement placement;
    placement.parameter = parameter;
    placement.main = dynamic_cast<Parameter*>(parameter);
    placement.display = dynamic_cast<ParameterUI*>(parameter);
    placement.name = std::move(name);
    placement.extras = std::move(parameters);
    placement.names = std::move(names);
    placement.colours = std::move(colours);
    return found->second.make(placement);
}
