#pragma once

#include "UI/Controls/OnOffGroup/OnOffGroupContainerBase.h"

#include <string>
#include <vector>

class Parameter;

// A grid of on/off switches, one per parameter (UI type 5); label i is switch i's text in both
// states (without labels they read "ON" and "OFF"). Right-clicks report the first parameter.
class OnOffGroupContainer : public OnOffGroupContainerBase
{
public:
    OnOffGroupContainer(std::vector<Parameter*> parameters, std::string name,
                        std::vector<std::string> labels);
};
