/*
 * Looks up the composite's delegate at the moment of each click.
 */
#include "DelegateRelay.h"

#include <utility>

void DelegateRelay::onRightClickOnControl(std::vector<ControlParameter> parameters)
{
    if (owner.delegate != nullptr)
        owner.delegate->onRightClickOnControl(std::move(parameters));
}
