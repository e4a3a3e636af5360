#pragma once

#include "UI/Controls/Filter/FilterView.h"
#include "UI/Controls/XYControl/XYControlContainer.h"

// A filter control (UI type 11): cut-off frequency (horizontal) and Q or gain (vertical) on one
// pad with the filter's response.
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    using XYControlContainer<FilterView>::XYControlContainer;

    void setType(BiquadFilterType type) { view.setType(type); }
    void setOrder(int order) { view.setOrder(order); }
};
