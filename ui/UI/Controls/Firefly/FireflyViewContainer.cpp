/*
 * Shows two engine-published frequencies as a pair of wings, each with two texts underneath.
 * attach keeps the engine values only when a parameter exists. update reads floats 0 and 1 of that
 * parameter's slot at each refresh and hands them to showFrequency, which skips unchanged values
 * and otherwise updates the wing and both labels. paint draws the body where the wings meet, and
 * resized gives each wing half the width above its two text rows.
 */
#include "FireflyViewContainer.h"

#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/NoteScale/NoteScale.h"

#include <cmath>

FireflyViewContainer::FireflyViewContainer(ParameterUI* published, std::string name)
    : UIContainer(published, std::move(name))
{
    needsUpdate = true;
    // The shown cache starts at -1, so this 0 Hz differs from it and sets the first wing span and
    // texts.
    for (size_t i = 0; i < 2; ++i)
    {
        wings[i].mainColor = mainColor;
        addAndMakeVisible(wings[i]);
        for (auto* label : {&frequencyLabels[i], &noteLabels[i]})
        {
            label->setJustificationType(juce::Justification::centred);
            label->setColour(juce::Label::textColourId, juce::Colours::white);
            label->setInterceptsMouseClicks(false, false);
            addAndMakeVisible(*label);
        }
        showFrequency(static_cast<int>(i), 0.0f);
    }
}

juce::String FireflyViewContainer::frequencyText(float frequency)
{
    // One decimal place: 440 reads "440.0Hz".
    return juce::String(frequency, 1) + "Hz";
}

juce::String FireflyViewContainer::noteText(float frequency)
{
    const auto note = NoteScale::nearestNote(frequency);
    if (note.name.empty())
        return "-";
    // Two decimals; "+" marks a note above the named one. A distance that rounds to 0 is written
    // without a sign (this also drops a negative zero).
    float offset = std::round(note.offset * 100.0f) / 100.0f;
    if (offset == 0.0f)
        offset = 0.0f;
    // A note name of A with an offset of 0.248 gives "A +0.25". A negative offset brings its own
    // minus sign.
    return juce::String(note.name) + " " + (offset > 0.0f ? "+" : "") + juce::String(offset, 2);
}

void FireflyViewContainer::showFrequency(int index, float frequency)
{
    const auto i = static_cast<size_t>(index);
    // What the engine publishes is shown as it comes; a value that is not a frequency shows as none.
    if (!std::isfinite(frequency))
        frequency = 0.0f;
    // Indices other than 0 and 1 are ignored. A steady value causes no label updates or repaints.
    if (i >= shown.size() || shown[i] == frequency)
        return;
    shown[i] = frequency;
    wings[i].setFrequency(frequency);
    frequencyLabels[i].setText(frequencyText(frequency), juce::dontSendNotification);
    noteLabels[i].setText(noteText(frequency), juce::dontSendNotification);
}

void FireflyViewContainer::attach(juce::AudioProcessorValueTreeState&)
{
    if (parameter == nullptr)
        return;
    // engineValues is handed over before attach. Without a parameter, slots stays null and
    // update() changes nothing.
    slots = engineValues;
}

void FireflyViewContainer::update()
{
    if (slots == nullptr || parameter == nullptr)
        return;
    const auto index = static_cast<unsigned long>(parameter->index);
    for (int i = 0; i < 2; ++i)
        showFrequency(i, slots->getValueSlot(index, static_cast<unsigned long>(i)));
}

void FireflyViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    for (auto& wing : wings)
    {
        wing.mainColor = colour;
        wing.repaint();
    }
    repaint();
}

void FireflyViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    for (auto& wing : wings)
    {
        wing.isGrey = grey;
        wing.repaint();
    }
}

void FireflyViewContainer::paint(juce::Graphics& g)
{
    UIContainer::paint(g);
    // Before the first layout the wings have no width, so there is nowhere to place the body.
    if (wings[0].getWidth() <= 0)
        return;
    // The body between the wings: a glowing tail under a darker head.
    const auto left = wings[0].getBounds().toFloat();
    // The body is centred on the left wing's right edge, where the two halves meet. It is 16% of a
    // wing's width, but never less than 6 px.
    const float cx = left.getRight();
    const float bodyWidth = std::max(6.0f, left.getWidth() * 0.16f);
    const auto body =
        juce::Rectangle<float>(bodyWidth, left.getHeight() * 0.8f).withCentre({cx, left.getCentreY()});
    const float dim = isGrey ? 0.4f : 1.0f;
    // A radial gradient from the body's bottom fades to transparent by its centre, giving the glow
    // around the tail.
    g.setGradientFill(juce::ColourGradient(Korven::yellow.withAlpha(dim), cx, body.getBottom(),
                                           Korven::yellow.withAlpha(0.0f), cx, body.getCentreY(), true));
    g.fillEllipse(body.expanded(bodyWidth * 0.6f, 0.0f).withTrimmedTop(body.getHeight() * 0.4f));
    g.setColour(Korven::yellow.withAlpha(dim));
    // The tail is the lower 45% of the body. The head, drawn after it, covers the upper 55%.
    g.fillEllipse(body.withTrimmedTop(body.getHeight() * 0.55f));
    g.setColour(Korven::background.brighter(0.3f).withAlpha(dim));
    g.fillEllipse(body.withTrimmedBottom(body.getHeight() * 0.45f));
}

void FireflyViewContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin() + labelHeight;
    const float width = static_cast<float>(getWidth()) - left - getRightMargin();
    const float height = static_cast<float>(getHeight()) - top - getBottomMargin();
    const float textHeight = UIMetrics::of(this).getValueFont().getHeight();
    // Two text rows are reserved under the wings. On a short control the wing height stops at 0
    // rather than going negative.
    const float wingHeight = std::max(0.0f, height - 2.0f * textHeight);
    const float half = width * 0.5f;
    for (size_t i = 0; i < 2; ++i)
    {
        // A width of 200 gives two 100 px halves, at left and left + 100.
        const float x = left + half * static_cast<float>(i);
        wings[i].setBounds(juce::Rectangle<float>(x, top, half, wingHeight).toNearestInt());
        const auto font = UIMetrics::of(this).getValueFont().withHeight(textHeight * 0.85f);
        frequencyLabels[i].setFont(font);
        noteLabels[i].setFont(font);
        frequencyLabels[i].setBounds(
            juce::Rectangle<float>(x, top + wingHeight, half, textHeight).toNearestInt());
        noteLabels[i].setBounds(
            juce::Rectangle<float>(x, top + wingHeight + textHeight, half, textHeight).toNearestInt());
    }
}
