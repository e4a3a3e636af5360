/*
 * Gives every control a title strip (text, or an icon path built on demand), optional side lines
 * and margins, and routes right-clicks to a delegate. A ChildPressForwarder listens to all nested
 * children, so a right-button press anywhere reaches the virtual mouseDown, which wraps the
 * parameter in one ControlParameter for the delegate. resized recomputes the strip height from the
 * current metrics and drops the icon cache, which paint rebuilds when needed.
 */
#include "UIContainer.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterBase.h"

#include <cctype>

UIContainer::UIContainer(ParameterBase* containerParameter, std::string containerTitle)
    : parameter(containerParameter)
{
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    // The label lets clicks through, so a press on the title arrives at this container itself.
    titleLabel.setInterceptsMouseClicks(false, false);
    setTitle(std::move(containerTitle));
    addAndMakeVisible(titleLabel);
    // Children consume their own clicks; listening to them lets a right-click anywhere reach
    // mouseDown here.
    addMouseListener(&childPressForwarder, true);
}

UIContainer::~UIContainer()
{
    // Unregisters while the forwarder member still exists.
    removeMouseListener(&childPressForwarder);
}

void UIContainer::ChildPressForwarder::mouseDown(const juce::MouseEvent& event)
{
    // Presses on the container itself already arrive through its own mouseDown; forwarding them as
    // well would report them twice.
    if (event.eventComponent != &owner)
        owner.mouseDown(event);
}

std::string UIContainer::toUpper(const std::string& text)
{
    std::string result = text;
    // Each char is cast to unsigned char first, because std::toupper is undefined for negative
    // values other than EOF.
    for (auto& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

void UIContainer::setMainColor(juce::Colour colour)
{
    // Only stores the colour and does not repaint; the wavetable override repaints after passing
    // the colour on.
    mainColor = colour;
}

void UIContainer::setIsGrey(bool grey)
{
    isGrey = grey;
    repaint();
}

void UIContainer::update()
{
    repaint();
}

void UIContainer::setTitle(std::string newTitle)
{
    title = toUpper(newTitle);
    titleLabel.setText(title, juce::dontSendNotification);
}

void UIContainer::setDisplayTitle(bool display)
{
    displayTitle = display;
    // When the title is shown, resized() at once replaces labelHeight with getLabelHeight(); when
    // it is hidden, resized returns early and the 0 stays.
    labelHeight = display ? defaultLabelHeight : 0.0f;
    // The text label stays hidden while an icon stands in for the title.
    titleLabel.setVisible(display && iconPath == nullptr);
    resized();
}

void UIContainer::setUseMargins(bool horizontal, bool vertical)
{
    setUseMargins(horizontal, horizontal, vertical, vertical);
}

void UIContainer::setUseMargins(bool left, bool right, bool top, bool bottom)
{
    useLeftMargin = left;
    useRightMargin = right;
    useTopMargin = top;
    useBottomMargin = bottom;
    resized();
}

float UIContainer::getLeftMargin() const
{
    return useLeftMargin ? UIMetrics::of(this).getHorizontalMargin() : 0.0f;
}

float UIContainer::getRightMargin() const
{
    return useRightMargin ? UIMetrics::of(this).getHorizontalMargin() : 0.0f;
}

float UIContainer::getTopMargin() const
{
    return useTopMargin ? UIMetrics::of(this).getVerticalMargin() : 0.0f;
}

float UIContainer::getBottomMargin() const
{
    return useBottomMargin ? UIMetrics::of(this).getVerticalMargin() : 0.0f;
}

void UIContainer::setIconPath(IconPath* icon)
{
    // Clearing the cache makes the next paint build this icon's path; reset deletes the previous
    // icon.
    iconPathCache.clear();
    iconPath.reset(icon);
    titleLabel.setVisible(false);
    repaint();
}

float UIContainer::getLabelHeight() const
{
    if (!displayTitle)
        return 0.0f;
    // A 15 px value font gives an 18 px strip.
    return UIMetrics::of(this).getValueFont().getHeight() * 1.2f;
}

std::string UIContainer::convertStringForDisplay(std::string text)
{
    std::string spaced;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Every capital after the first gets a space, consecutive ones too: "LFORate" becomes "L F
        // O RATE".
        if (i > 0 && std::isupper(static_cast<unsigned char>(text[i])))
            spaced += ' ';
        spaced += text[i];
    }
    return toUpper(spaced);
}

void UIContainer::mouseDown(const juce::MouseEvent& event)
{
    // A right-click is reported only when both a delegate and a parameter are set.
    if (!event.mods.isRightButtonDown() || delegate == nullptr || parameter == nullptr)
        return;
    // An explicit title wins; otherwise the parameter name is spaced and upper-cased.
    const juce::String name = title.empty() ? convertStringForDisplay(parameter->name) : title;
    // dynamic_cast yields null when the ParameterBase is not a Parameter, and that null is passed
    // on as it is.
    delegate->onRightClickOnControl({ControlParameter(name, dynamic_cast<Parameter*>(parameter))});
}

void UIContainer::paint(juce::Graphics& g)
{
    const auto& metrics = UIMetrics::of(this);
    const float lineWidth = metrics.getLineWidth();
    // sideLines is public and can be replaced, so its size is checked before it is indexed.
    if (sideLines.size() >= 2 && (sideLines[0] || sideLines[1]))
    {
        const float label = getLabelHeight();
        // The lines sit at the centre of the area below the strip: a height of 100 and a strip of
        // 18 give y = 41 + 18 = 59.
        const float y = (static_cast<float>(getHeight()) - label) * 0.5f + label;
        const float length = metrics.getHorizontalMargin() * 0.8f;
        const float w = static_cast<float>(getWidth());
        juce::Path lines;
        if (sideLines[0])
        {
            lines.startNewSubPath(0.0f, y);
            lines.lineTo(length, y);
        }
        if (sideLines[1])
        {
            lines.startNewSubPath(w, y);
            lines.lineTo(w - length, y);
        }
        g.setColour(mainColor);
        g.strokePath(lines, juce::PathStrokeType(lineWidth * 1.5f, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }
    if (iconPath != nullptr)
    {
        // The path is built at the strip's size and reused until resized or setIconPath clears it.
        if (iconPathCache.isEmpty())
            iconPathCache = iconPath->path(0.0f, 0.0f, static_cast<float>(getWidth()), getLabelHeight());
        g.setColour(juce::Colours::white);
        g.strokePath(iconPathCache, juce::PathStrokeType(lineWidth, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
    }
}

void UIContainer::resized()
{
    // The cached icon was built for the old size.
    iconPathCache.clear();
    if (!displayTitle)
        return;
    labelHeight = getLabelHeight();
    titleLabel.setBounds(0, 0, getWidth(), static_cast<int>(labelHeight));
    // The text fills 80% of the strip, for example 14.4 px in an 18 px strip.
    titleLabel.setFont(Korven::getFontLight().withHeight(labelHeight * 0.8f));
}

const EngineValues* UIContainer::publishedValues(const ParameterBase* published, unsigned long floats) const
{
    // Slots are indexed by the parameter's index; asking for 2 floats from a 1-float slot gives
    // null.
    if (engineValues == nullptr || published == nullptr ||
        engineValues->getValueSlotSize(static_cast<unsigned long>(published->index)) < floats)
        return nullptr;
    return engineValues;
}
