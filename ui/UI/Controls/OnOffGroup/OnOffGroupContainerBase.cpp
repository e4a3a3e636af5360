/*
 * Holds a list of on/off switches and forwards attach, update, colour and grey changes to each of
 * them. It also places the switches in a grid that fills the container below its label. The group
 * binds no parameter of its own: attach and update just loop over the switches.
 */
#include "OnOffGroupContainerBase.h"

#include <algorithm>

OnOffGroupContainerBase::OnOffGroupContainerBase(ParameterBase* groupParameter, std::string name)
    : UIContainer(groupParameter, std::move(name))
{
    // The editor polls the group; the group passes the tick on to its switches.
    needsUpdate = true;
}

void OnOffGroupContainerBase::addSwitch(std::unique_ptr<OnOffContainer> onOff)
{
    // The switch takes the group's colour and grey flag as they are now. Later changes reach it
    // through setMainColor and setIsGrey below.
    onOff->setDisplayTitle(false);
    onOff->setUseMargins(false, false);
    onOff->setMainColor(mainColor);
    onOff->setIsGrey(isGrey);
    addAndMakeVisible(*onOff);
    switches.push_back(std::move(onOff));
}

void OnOffGroupContainerBase::setColumnsCount(unsigned long columns)
{
    columnsCount = columns;
    resized();
}

void OnOffGroupContainerBase::setVisibleButtonCount(unsigned long count)
{
    visibleButtonCount = count;
    resized();
}

void OnOffGroupContainerBase::setStringValues(std::vector<std::vector<std::string>> values)
{
    // Entries beyond the number of switches, and switches beyond the number of entries, are left
    // untouched.
    for (size_t i = 0; i < values.size() && i < switches.size(); ++i)
        switches[i]->setStringValues(values[i]);
    repaint();
}

void OnOffGroupContainerBase::attach(juce::AudioProcessorValueTreeState& state)
{
    for (auto& onOff : switches)
        onOff->attach(state);
}

void OnOffGroupContainerBase::update()
{
    for (auto& onOff : switches)
        onOff->update();
}

void OnOffGroupContainerBase::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    for (auto& onOff : switches)
        onOff->setMainColor(colour);
    repaint();
}

void OnOffGroupContainerBase::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    for (auto& onOff : switches)
        onOff->setIsGrey(grey);
}

void OnOffGroupContainerBase::resized()
{
    UIContainer::resized();
    const unsigned long total = switches.size();
    // For example, 6 switches with 4 columns give 2 rows, and switch 5 sits in column 1 of row 1.
    // With no switches, or a column count of 0, columns is 0 and the layout stops after hiding the
    // extra switches.
    const unsigned long n = visibleButtonCount == 0 ? total : std::min(visibleButtonCount, total);
    const unsigned long columns = std::min(columnsCount, n);
    for (unsigned long k = n; k < total; ++k)
        switches[k]->setVisible(false);
    if (columns == 0)
        return;
    const unsigned long rows = (n + columns - 1) / columns;
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const float cellWidth =
        (static_cast<float>(getWidth()) - left - getRightMargin()) / static_cast<float>(columns);
    const float cellHeight =
        (static_cast<float>(getHeight()) - top - getBottomMargin() - labelHeight) / static_cast<float>(rows);
    // Each cell is inset by half the margin on every side, so neighbouring switches are a full
    // margin apart.
    const float margin = UIMetrics::of(this).getHorizontalMargin();
    for (unsigned long k = 0; k < n; ++k)
    {
        const float x = left + static_cast<float>(k % columns) * cellWidth + margin * 0.5f;
        const float y = top + labelHeight + static_cast<float>(k / columns) * cellHeight + margin * 0.5f;
        switches[k]->setBounds(
            juce::Rectangle<float>(x, y, cellWidth - margin, cellHeight - margin).toNearestInt());
        switches[k]->setVisible(true);
    }
}
