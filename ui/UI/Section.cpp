/*
 * Builds and lays out a titled panel of parameter controls. The constructor stores the columns,
 * the sibling map and the flags, and sets up the title label. The editor then registers each
 * container with addControl and calls initControls, which colours every placed container and hides
 * every sibling. On each resize the content area is recomputed first, then the title is placed,
 * then the controls, because both read contentArea and the controls also read titleHeight.
 * setColor later recolours everything except the listed ids.
 */
#include "Section.h"

#include "UI/Controls/UIContainer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

Section::Section(std::vector<UIColumn> sectionColumns, std::string sectionTitle, juce::Colour sectionColour,
                 std::map<int, std::vector<int>> sectionSiblings, bool hideSectionTitle,
                 bool drawSectionBackground)
    : colour(sectionColour), title(std::move(sectionTitle)), columns(std::move(sectionColumns)),
      siblings(std::move(sectionSiblings)), hideTitle(hideSectionTitle), drawBackground(drawSectionBackground)
{
    initTitle();
}

// Uppercases the stored title in place, casting through unsigned char because std::toupper is
// undefined for negative char values. With hideTitle the label is never added as a child, and
// displayTitle skips it too.
void Section::initTitle()
{
    if (hideTitle)
        return;
    for (auto& c : title)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, colour);
    // Clicks on the title fall through to the section and the controls beneath it.
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
}

std::vector<int> Section::getParams() const
{
    std::vector<int> ids;
    for (const auto& column : columns)
        for (const auto& slot : column.parameters)
            ids.push_back(slot.id);
    return ids;
}

std::vector<int> Section::getSiblings() const
{
    std::vector<int> ids;
    for (const auto& [key, list] : siblings)
        ids.insert(ids.end(), list.begin(), list.end());
    return ids;
}

// Looks first through the slot ids and then through the sibling ids, rebuilding both lists on
// every call. An id that is only a sibling still counts as part of the section.
bool Section::containsParam(int id) const
{
    const auto params = getParams();
    if (std::find(params.begin(), params.end(), id) != params.end())
        return true;
    const auto others = getSiblings();
    return std::find(others.begin(), others.end(), id) != others.end();
}

// A second call with the same id replaces the map entry, but the earlier container stays a visible
// child.
void Section::addControl(int id, UIContainer* container)
{
    addAndMakeVisible(container);
    controls[id] = container;
}

// Returns null for an id that was never added, which the colouring and layout loops treat as an
// empty slot.
UIContainer* Section::getControl(int id) const
{
    auto it = controls.find(id);
    return it != controls.end() ? it->second : nullptr;
}

void Section::initControls()
{
    colourControls({}, true);
}

void Section::setColor(juce::Colour newColour, std::vector<int> except)
{
    colour = newColour;
    titleLabel.setColour(juce::Label::textColourId, colour);
    colourControls(except, false);
    repaint();
}

void Section::colourControls(const std::vector<int>& except, bool hideSiblings)
{
    for (const auto& column : columns)
    {
        for (const auto& slot : column.parameters)
        {
            // An excepted slot keeps its colour, and so do its siblings, because this skip comes
            // before the sibling loop.
            if (std::find(except.begin(), except.end(), slot.id) != except.end())
                continue;
            if (auto* control = getControl(slot.id))
                control->setMainColor(colour);
            auto it = siblings.find(slot.id);
            if (it == siblings.end())
                continue;
            for (int sibling : it->second)
            {
                if (auto* control = getControl(sibling))
                {
                    if (hideSiblings)
                        control->setVisible(false);
                    control->setMainColor(colour);
                }
            }
        }
    }
}

void Section::resized()
{
    const int v = static_cast<int>(UIMetrics::of(this).getVerticalMargin());
    const int h = static_cast<int>(UIMetrics::of(this).getHorizontalMargin());
    const auto bounds = getLocalBounds();
    // std::max keeps the width and height at zero when the section is smaller than two margins.
    // contentArea must be set before displayTitle and displayControls, which both read it.
    contentArea = {bounds.getX() + v, bounds.getY() + h, std::max(0, bounds.getWidth() - 2 * v),
                   std::max(0, bounds.getHeight() - 2 * h)};
    displayTitle();
    displayControls();
}

void Section::displayTitle()
{
    if (hideTitle)
    {
        titleHeight = 0.0f;
        return;
    }
    const auto font = UIMetrics::of(this).getTitleFont();
    titleLabel.setFont(font);
    // displayControls subtracts this height from the content height before sharing the rest among
    // the row units.
    titleHeight = font.getHeight() * 1.1f;
    titleLabel.setBounds(contentArea.getX(), contentArea.getY(), contentArea.getWidth(),
                         static_cast<int>(titleHeight));
}

void Section::displayControls()
{
    float totalWidth = 0.0f;
    float rows = 0.0f;
    for (const auto& column : columns)
    {
        totalWidth += column.width;
        float sum = 0.0f;
        for (const auto& slot : column.parameters)
            sum += slot.height + slot.spaceBefore;
        rows = std::max(rows, sum);
    }
    // With no columns, zero total weight or no slot height, the units below would divide by zero,
    // so nothing is placed.
    if (totalWidth <= 0.0f || rows <= 0.0f)
        return;
    // Example: columns weighted 1 and 2 in a 300-pixel-wide area give columnUnit 100. If the
    // taller column sums to 3 units and the area is 330 high with a 30-pixel title, rowUnit is
    // 100, so a slot with spaceBefore 1 starts 30 + 100 = 130 pixels below the content top.
    const float rowUnit = (static_cast<float>(contentArea.getHeight()) - titleHeight) / rows;
    const float columnUnit = static_cast<float>(contentArea.getWidth()) / totalWidth;
    float before = 0.0f;
    for (const auto& column : columns)
    {
        const int x = static_cast<int>(static_cast<float>(contentArea.getX()) + before * columnUnit);
        float u = 0.0f;
        for (const auto& slot : column.parameters)
        {
            u += slot.spaceBefore;
            const int y =
                static_cast<int>(titleHeight + (static_cast<float>(contentArea.getY()) + rowUnit * u));
            // The added pixel before truncation closes rounding gaps. A slot of widthRatio 1 in
            // the weight-2 column above gets int(2 * 1 * 100 + 1) = 201 pixels.
            const int w = static_cast<int>(column.width * slot.widthRatio * columnUnit + 1.0f);
            const int hgt = static_cast<int>(slot.height * rowUnit + 1.0f);
            // A slot whose control the window could not build (a design fault) stays empty.
            if (auto* control = getControl(slot.id))
                control->setBounds(x, y, w, hgt);
            // Siblings get exactly the same rectangle as their slot, so whichever one is visible
            // fills it.
            auto it = siblings.find(slot.id);
            if (it != siblings.end())
                for (int sibling : it->second)
                    if (auto* control = getControl(sibling))
                        control->setBounds(x, y, w, hgt);
            // u advances only after placing, so both this slot's height and the next slot's
            // spaceBefore count toward the next slot's top.
            u += slot.height;
        }
        before += column.width;
    }
}

// The gradient runs top to bottom from 21% to 1% opacity of the section colour and is inset by one
// pixel on each side. std::max keeps sizes from going negative on tiny bounds.
void Section::paint(juce::Graphics& g)
{
    if (!drawBackground)
        return;
    const auto b = getLocalBounds();
    const float x = static_cast<float>(b.getX());
    const float y = static_cast<float>(b.getY());
    const float w = static_cast<float>(b.getWidth());
    const float h = static_cast<float>(b.getHeight());
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.21f), 0.0f, y + 1.0f, colour.withAlpha(0.01f),
                                           0.0f, std::max(h - 2.0f, 0.0f), false));
    g.fillRect(x + 1.0f, y + 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f));
}
