/*
 * Wraps one MultiCurvesComponent as this container's only view, shown from construction on.
 */
#include "MultiOscilloscopeContainer.h"

#include "Common/Parameters/ParameterUI.h"

MultiOscilloscopeContainer::MultiOscilloscopeContainer(ParameterUI* oscilloscopeParameter, std::string name)
    : SingleViewContainer(oscilloscopeParameter, std::move(name))
{
    showView(curves);
}
