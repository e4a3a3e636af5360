#pragma once

#include "UI/Controls/UIContainer.h"

// The delegate of the containers inside a composite container (the sliders of an envelope, the
// bands of a multiband compressor): it hands their right-clicks to whatever delegate the
// composite has when the click comes, so that a delegate set or changed after the composite was
// attached still hears them. Without a delegate on the composite, the click goes nowhere.
class DelegateRelay : public UIContainerDelegate
{
public:
    explicit DelegateRelay(UIContainer& composite) : owner(composite) {}

    void onRightClickOnControl(std::vector<ControlParameter> parameters) override;

private:
    UIContainer& owner;
};
