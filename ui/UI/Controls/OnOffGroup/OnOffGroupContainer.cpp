/*
 * Builds one switch per parameter and hands each to the base class, which lays them out as a grid.
 * The group itself is keyed to the first parameter, or to none when the list is empty.
 */
#include "OnOffGroupContainer.h"

#include "Common/Parameters/Parameter.h"

OnOffGroupContainer::OnOffGroupContainer(std::vector<Parameter*> parameters, std::string name,
                                         std::vector<std::string> labels)
    : OnOffGroupContainerBase(parameters.empty() ? nullptr : parameters.front(), std::move(name))
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // Label i becomes switch i's single text for both states. A switch with no label gets an
        // empty list, which keeps the look's default texts.
        std::vector<std::string> texts;
        if (i < labels.size())
            texts.push_back(labels[i]);
        addSwitch(std::make_unique<OnOffContainer>(parameters[i], "", texts));
    }
}
