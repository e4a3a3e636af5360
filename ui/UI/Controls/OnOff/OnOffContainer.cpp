/*
 * Binds a single on/off parameter to a toggle button that draws its state through its own look.
 * Changes from the tree arrive in parameterChanged, which only stores the new state in atomics;
 * update(), polled on the message thread because needsUpdate is set, moves that state into the
 * button. A click runs the other way: updateState flips the stored state, shows it at once and
 * writes 1 or 0 to the host inside an undo transaction and a gesture. attach must run before
 * clicks reach the host; until then the binding is unbound and writes do nothing.
 */
#include "OnOffContainer.h"

#include "Common/Parameters/Parameter.h"

#include <cmath>

OnOffContainer::OnOffContainer(Parameter* switchParameter, std::string name,
                               std::vector<std::string> stringValues)
    : UIContainer(switchParameter, std::move(name))
{
    // Starts from the parameter's default, so the switch shows a sensible state before attach
    // announces the real value; a null parameter starts off.
    const bool onByDefault = switchParameter != nullptr && switchParameter->defaultValue != 0.0f;
    button.setToggleState(onByDefault, juce::dontSendNotification);
    on = onByDefault;
    addAndMakeVisible(button);
    setStringValues(std::move(stringValues));
    // The look gets a copy of the colour and grey flag, so the setters below update both the
    // container and the look.
    look.mainColor = mainColor;
    look.isGrey = isGrey;
    button.setLookAndFeel(&look);
    needsUpdate = true;
    // Our own state decides the new value; the button must not toggle itself first.
    button.setClickingTogglesState(false);
    button.onClick = [this] { updateState(); };
}

OnOffContainer::~OnOffContainer()
{
    // Detaches the look so that the button holds no pointer to it while the members are destroyed.
    button.setLookAndFeel(nullptr);
}

void OnOffContainer::setStringValues(std::vector<std::string> stringValues)
{
    // Any other count, empty included, leaves the look's current texts as they are.
    if (stringValues.size() == 1)
    {
        look.onText = stringValues[0];
        look.offText = stringValues[0];
    }
    else if (stringValues.size() == 2)
    {
        look.onText = stringValues[0];
        look.offText = stringValues[1];
    }
}

void OnOffContainer::attach(juce::AudioProcessorValueTreeState& treeState)
{
    // Without a parameter the binding stays unbound. Announcing the current value raises the
    // pending flag, so the first update() puts the button in step with the tree.
    if (parameter != nullptr)
        binding.bind(treeState, parameter->name, *this, true);
}

void OnOffContainer::parameterChanged(const juce::String&, float newValue)
{
    // Rounds rather than truncates: 0.4 reads as off, 0.6 and 0.5 as on. The state is stored
    // before the release on the flag, so a reader that sees the flag also sees the state.
    on.store(std::lround(newValue) != 0);
    pending.store(true, std::memory_order_release);
}

void OnOffContainer::update()
{
    // Clear first: a change arriving after this point raises the flag again for the next tick.
    if (pending.exchange(false, std::memory_order_acquire))
        button.setToggleState(on.load(), juce::dontSendNotification);
}

void OnOffContainer::updateState()
{
    // Opened before the write, so that the click undoes as one step on its own.
    binding.beginUndoTransaction();
    // Flips the container's own state rather than the button's, because clicking does not toggle
    // the button. If the tree later reports the written value back, parameterChanged stores the
    // same state.
    const bool wasOn = on.load();
    on.store(!wasOn);
    button.setToggleState(!wasOn, juce::dontSendNotification);
    binding.writeAsGesture(wasOn ? 0.0f : 1.0f);
}

void OnOffContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    look.mainColor = colour;
}

void OnOffContainer::setIsGrey(bool grey)
{
    isGrey = grey;
    look.isGrey = grey;
    repaint();
    button.repaint();
}

void OnOffContainer::setForceSmall(bool small)
{
    forceSmall = small;
    resized();
}

void OnOffContainer::setForceSquare(bool square)
{
    look.forceSquare = square;
    button.repaint();
}

void OnOffContainer::resized()
{
    UIContainer::resized();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // When forced small, the button is a square a third of the width on each side, centred in the
    // area below the label. For width 90, height 100 and label height 20, it is 30 by 30 at x =
    // left + 30, y = top + 25 + 20. Otherwise it fills the area below the label. The margins are
    // then taken off its size.
    const float w = forceSmall ? width / 3.0f : width;
    const float h = forceSmall ? width / 3.0f : height - labelHeight;
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    button.setBounds(static_cast<int>(left + (width - w) * 0.5f),
                     static_cast<int>(top + (height - labelHeight - h) * 0.5f + labelHeight),
                     static_cast<int>(w - left - right), static_cast<int>(h - top - bottom));
}
