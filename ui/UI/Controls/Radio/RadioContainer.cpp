/*
 * Shows one toggle button per option; all the buttons share one JUCE radio group, so only one can
 * be on at a time. Tree changes are stored as a pending index in atomics and applied by update()
 * on the message thread. A click writes the option's value back to the parameter, as a plain index
 * or as index / (count - 1) in normalised mode. The buttons draw through a shared look unless
 * setColors gives them looks of their own.
 */
#include "RadioContainer.h"

#include "Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

RadioContainer::RadioContainer(Parameter* radioParameter, std::string name, std::vector<std::string> labels)
    : UIContainer(radioParameter, std::move(name))
{
    sharedLook.mainColor = mainColor;
    needsUpdate = true;
    // Each label's position in the list becomes its option value.
    for (size_t i = 0; i < labels.size(); ++i)
        addButton(static_cast<int>(i), labels[i]);
}

RadioContainer::~RadioContainer()
{
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
}

void RadioContainer::addButton(int value, const std::string& text)
{
    auto button = std::make_unique<LeftClickButton<juce::ToggleButton>>(juce::String(text));
    button->setLookAndFeel(&sharedLook);
    // Every button of this container uses the same group id, so turning one on turns off the
    // others.
    button->setRadioGroupId(1);
    button->setClickingTogglesState(true);
    auto* raw = button.get();
    // The raw pointer stays valid because the button is owned by the buttons list for as long as
    // the container lives.
    button->onClick = [this, raw, value] { updateState(raw, value); };
    addAndMakeVisible(*button);
    buttons.push_back(std::move(button));
}

void RadioContainer::attach(juce::AudioProcessorValueTreeState& treeState)
{
    if (parameter != nullptr)
        binding.bind(treeState, parameter->name, *this, true);
}

void RadioContainer::parameterChanged(const juce::String&, float newValue)
{
    const int count = static_cast<int>(buttons.size());
    // In normalised mode with 5 buttons, 0.5 gives lround(2.0) = 2. Otherwise the value is
    // truncated, so 2.7 selects index 2. With one button, normalised values always give 0.
    const int index = isNormalised ? static_cast<int>(std::lround(newValue * static_cast<float>(count - 1)))
                                   : static_cast<int>(newValue);
    pendingIndex.store(index);
    pending.store(true, std::memory_order_release);
}

void RadioContainer::update()
{
    if (!pending.exchange(false, std::memory_order_acquire))
        return;
    const int index = pendingIndex.load();
    // An index outside the buttons, for example -1, is ignored and the current selection stays.
    if (index >= 0 && index < static_cast<int>(buttons.size()))
        buttons[static_cast<size_t>(index)]->setToggleState(true, juce::dontSendNotification);
}

void RadioContainer::updateState(juce::Button* button, int value)
{
    binding.beginUndoTransaction();
    // Clicking toggles the state before onClick runs, so a button found off here was not the one
    // chosen, and nothing is written.
    if (!button->getToggleState() || !binding.isBound())
        return;
    const int count = static_cast<int>(buttons.size());
    // In normalised mode, option 3 of 5 writes 3 / 4 = 0.75. With a single button the raw value is
    // written.
    const float written = isNormalised && count > 1
                              ? static_cast<float>(value) / static_cast<float>(count - 1)
                              : static_cast<float>(value);
    binding.writeAsGesture(written);
}

void RadioContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    sharedLook.mainColor = colour;
    for (auto& button : buttons)
        button->repaint();
}

void RadioContainer::setColors(std::vector<juce::Colour> colours)
{
    looks.clear();
    for (size_t i = 0; i < buttons.size() && i < colours.size(); ++i)
    {
        auto look = std::make_unique<ButtonLookAndFeel>();
        look->mainColor = colours[i];
        // Each new look copies the shared look's grey and pictogram flags, so it matches the
        // current display mode.
        look->isGrey = sharedLook.isGrey;
        look->isPictogram = sharedLook.isPictogram;
        buttons[i]->setLookAndFeel(look.get());
        looks.push_back(std::move(look));
    }
}

void RadioContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    sharedLook.isGrey = grey;
    for (auto& look : looks)
        look->isGrey = grey;
    for (auto& button : buttons)
        button->repaint();
}

void RadioContainer::setIsWaveform(bool waveform)
{
    sharedLook.isPictogram = waveform;
    for (auto& look : looks)
        look->isPictogram = waveform;
    repaint();
}

void RadioContainer::setForceAdapt(bool adapt)
{
    forceAdapt = adapt;
    resized();
}

void RadioContainer::setIsHorizontal(bool horizontal)
{
    isHorizontal = horizontal;
    resized();
}

void RadioContainer::resized()
{
    UIContainer::resized();
    const int n = static_cast<int>(buttons.size());
    if (n == 0)
        return;
    const float gap = UIMetrics::of(this).getRectLineWidth();
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float innerWidth = width - left - right;
    const float innerHeight = height - labelHeight - top - bottom;
    const float fn = static_cast<float>(n);
    for (int i = 0; i < n; ++i)
    {
        const float fi = static_cast<float>(i);
        juce::Rectangle<float> bounds;
        if (isHorizontal)
        {
            // In a row with inner width 100, 3 buttons and a gap of 2, each button is 32 wide, at
            // left, left + 34 and left + 68.
            const float w = (innerWidth - (fn - 1.0f) * gap) / fn;
            bounds = {left + fi * (w + gap), top + labelHeight, w, innerHeight};
        }
        else
        {
            // When adapting, a column's width is capped at the height below the label. The column
            // is centred on the full width, not on the margins.
            const float w = forceAdapt ? std::min(innerWidth, height - labelHeight) : innerWidth;
            const float h = (innerHeight - (fn - 1.0f) * gap) / fn;
            bounds = {(width - w) * 0.5f, top + labelHeight + fi * (h + gap), w, h};
        }
        buttons[static_cast<size_t>(i)]->setBounds(bounds.toNearestInt());
    }
}
