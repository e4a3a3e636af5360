/*
 * Lets the user type an exact value for one or two parameters. ControlEditorOverlay makes its
 * ControlEditorParameter panels once, and setControls fills and shows as many as it is given. Each
 * panel reads its host parameter's value into a text editor and converts it for display. On OK or
 * Return it parses the text back, converts it the other way and writes it to the host in one
 * gesture. Every panel then reports to the overlay through the delegate, which hides the whole
 * overlay, so confirming or resetting either panel closes both.
 */
#include "ControlEditorOverlay.h"

#include "Common/Parameters/Parameter.h"
#include "LookAndFeel/Korven.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// --- ControlEditorParameter ---

ControlEditorParameter::ControlEditorParameter(ControlEditorParameterDelegate* owner) : delegate(owner)
{
    nameLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    nameLabel.setJustificationType(juce::Justification::centred);
    unitLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    unitLabel.setJustificationType(juce::Justification::centredLeft);
    // A password character of 0 shows the typed characters as they are.
    valueEditor.setPasswordCharacter(0);
    valueEditor.setSelectAllWhenFocused(true);
    valueEditor.setColour(juce::TextEditor::backgroundColourId, Korven::background.brighter(0.04f));
    valueEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
    valueEditor.setColour(juce::TextEditor::focusedOutlineColourId, Korven::blue);
    // Return and the OK button take the same path, so confirming from the keyboard behaves exactly
    // like clicking OK.
    valueEditor.onReturnKey = [this] { onConfirm(); };

    okButton.setColour(juce::TextButton::buttonColourId, Korven::background.brighter(0.04f));
    okButton.setColour(juce::TextButton::textColourOnId, Korven::blue);
    okButton.setColour(juce::TextButton::buttonOnColourId, Korven::background);
    defaultButton.setColour(juce::TextButton::buttonColourId, Korven::background.brighter(0.04f));
    defaultButton.setColour(juce::TextButton::textColourOnId, juce::Colours::grey);
    defaultButton.setColour(juce::TextButton::buttonOnColourId, Korven::background);
    okButton.onClick = [this] { onConfirm(); };
    defaultButton.onClick = [this] { onSetToDefault(); };

    valueEditor.setLookAndFeel(&look);
    okButton.setLookAndFeel(&look);
    defaultButton.setLookAndFeel(&look);

    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueEditor);
    addAndMakeVisible(unitLabel);
    addAndMakeVisible(okButton);
    addAndMakeVisible(defaultButton);
}

ControlEditorParameter::~ControlEditorParameter()
{
    // look is declared after these children, so it is destroyed before them; detaching it here
    // keeps them from pointing at a destroyed look-and-feel.
    valueEditor.setLookAndFeel(nullptr);
    okButton.setLookAndFeel(nullptr);
    defaultButton.setLookAndFeel(nullptr);
}

bool ControlEditorParameter::showsPeriod() const
{
    // Rate parameters without RateAsFrequency hold a frequency, but the editor shows and accepts
    // their period in milliseconds, e.g. 4 Hz is shown as 250.
    return parameter != nullptr && parameter->unit == ParameterUnit::Rate &&
           !parameter->hasFlag(ParameterFlags::RateAsFrequency);
}

void ControlEditorParameter::setControl(EditableParameter editable)
{
    hostParameter = editable.hostParameter;
    parameter = editable.control.parameter;
    // Without a host parameter the editor starts at 0. When showsPeriod holds, the plain value
    // becomes a period: 1000 / 4 Hz gives 250.
    float v = hostParameter != nullptr ? hostParameter->convertFrom0to1(hostParameter->getValue()) : 0.0f;
    if (showsPeriod())
        v = 1000.0f / v;

    hasCustomRange = editable.control.hasCustomRange;
    // For a custom range the host's plain value is taken as a 0..1 position and mapped into
    // minimum..maximum, by fromNormalised when set, else linearly: minimum 20, maximum 220 and v
    // 0.5 give 120.
    if (hasCustomRange)
    {
        defaultValue = editable.control.defaultValue;
        unit = editable.control.unit;
        minimum = editable.control.minimum;
        maximum = editable.control.maximum;
        toNormalised = editable.control.toNormalised;
        fromNormalised = editable.control.fromNormalised;
        if (fromNormalised != nullptr)
            fromNormalised(minimum, maximum, &v, 1);
        else
            v = (maximum - minimum) * v + minimum;
    }

    // The text is set before focusing, and selectAll comes last, so the first key typed replaces
    // the whole value.
    valueEditor.setText(juce::String(v), juce::sendNotification);
    nameLabel.setText(editable.control.name, juce::dontSendNotification);
    // A custom range's own unit is used when it is not empty; otherwise the unit follows the
    // parameter's kind.
    unitLabel.setText(hasCustomRange && unit.isNotEmpty() ? unit : juce::String(getUnitString(parameter)),
                      juce::dontSendNotification);
    valueEditor.toFront(true);
    valueEditor.grabKeyboardFocus();
    valueEditor.selectAll();
}

bool ControlEditorParameter::parseNumber(const juce::String& text, float& value)
{
    // strtof must consume the whole trimmed text: " 3.5 " gives 3.5, while blank text and "12abc"
    // fail. NaN, infinities and out-of-range input such as 1e40, which becomes infinity, fail the
    // finiteness test. value is left untouched on failure.
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(trimmed.c_str(), &end);
    if (end == trimmed.c_str() || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

void ControlEditorParameter::assign(float plainValue)
{
    if (hostParameter == nullptr)
        return;
    // A value typed in the panel reaches a host recording automation as one gesture.
    hostParameter->beginChangeGesture();
    // plainValue is in the host parameter's own range; convertTo0to1 turns it into the 0..1 form
    // that setValueNotifyingHost takes.
    hostParameter->setValueNotifyingHost(hostParameter->convertTo0to1(plainValue));
    hostParameter->endChangeGesture();
}

void ControlEditorParameter::onConfirm()
{
    float v = 0.0f;
    // A period is turned back into a rate, e.g. 250 gives 4 Hz. The delegate is told either way,
    // so a rejected entry still closes the overlay.
    bool valid = parseNumber(valueEditor.getText(), v);
    if (valid && showsPeriod())
    {
        if (v == 0.0f)
            valid = false;
        else
            v = 1000.0f / v;
    }
    if (valid)
    {
        // A custom-range value goes back to a 0..1 position, the inverse of setControl: with
        // 20..220, 120 gives 0.5, which assign then treats as the host's plain value.
        if (hasCustomRange)
        {
            if (toNormalised != nullptr)
                toNormalised(minimum, maximum, &v, 1);
            else
                v = (v - minimum) / (maximum - minimum);
        }
        assign(v);
    }
    if (delegate != nullptr)
        delegate->onConfirm();
}

void ControlEditorParameter::onSetToDefault()
{
    // A custom range writes its stored default as it is; otherwise the parameter's own default is
    // used, and with neither nothing is written.
    if (hasCustomRange)
        assign(defaultValue);
    else if (parameter != nullptr)
        assign(parameter->defaultValue);
    if (delegate != nullptr)
        delegate->onConfirm();
}

std::string ControlEditorParameter::getUnitString(Parameter* p)
{
    if (p == nullptr)
        return "";
    // Degrees and Angle share one symbol, and Rate makes the same period-or-frequency choice as
    // showsPeriod, so the label matches what the editor shows.
    switch (p->unit)
    {
    case ParameterUnit::Percent:
        return "%";
    case ParameterUnit::Seconds:
        return "s";
    case ParameterUnit::Milliseconds:
        return "ms";
    case ParameterUnit::Degrees:
    case ParameterUnit::Angle:
        return "\xc2\xb0";
    case ParameterUnit::Rate:
        return p->hasFlag(ParameterFlags::RateAsFrequency) ? "Hz" : "ms";
    case ParameterUnit::Frequency:
        return "Hz";
    case ParameterUnit::Semitones:
        return "st";
    case ParameterUnit::Decibels:
        return "dB";
    default:
        return "";
    }
}

void ControlEditorParameter::resized()
{
    // Three rows of h/3: the name; then the value over half the width, the unit over a sixth and
    // OK over the last third; then the default button. With h 90, t is 30 and the lower controls
    // are 22 high after their 4-pixel insets.
    const int x = 0, y = 0, w = getWidth(), h = getHeight();
    const int t = h / 3;
    nameLabel.setBounds(x, y, w, t);
    valueEditor.setBounds(x + 4, y + t + 4, w / 2 - 4, t - 8);
    unitLabel.setBounds(x + w / 2 + 4, y + t + 4, w / 6 - 4, t - 8);
    okButton.setBounds(x + 4 * w / 6 + 4, y + t + 4, w / 3 - 8, t - 8);
    defaultButton.setBounds(x + 4, y + 2 * h / 3 + 4, w - 8, t - 8);
    const float hf = static_cast<float>(h);
    nameLabel.setFont(Korven::getFontLight().withHeight(0.25f * hf));
    unitLabel.setFont(Korven::getFontLight().withHeight(0.2f * hf));
    valueEditor.applyFontToAllText(Korven::getFontLight().withHeight(0.2f * hf));
}

// --- ControlEditorOverlay ---

ControlEditorOverlay::ControlEditorOverlay()
{
    // All panels are created here as hidden children; setControls only refills and shows them.
    for (size_t i = 0; i < maximumEntries; ++i)
    {
        addChildComponent(*panels.emplace_back(std::make_unique<ControlEditorParameter>(this)));
    }
}

ControlEditorOverlay::~ControlEditorOverlay() = default;

void ControlEditorOverlay::setControls(std::vector<EditableParameter> list)
{
    // Extra entries are dropped so that every kept control has a panel.
    if (list.size() > maximumEntries)
        list.resize(maximumEntries);
    controls = std::move(list);
    for (size_t i = 0; i < panels.size(); ++i)
    {
        if (i < controls.size())
        {
            panels[i]->setControl(controls[i]);
            panels[i]->setVisible(true);
        }
        else
            panels[i]->setVisible(false);
    }
    // The layout depends on how many controls there are, so it is redone at once.
    resized();
}

void ControlEditorOverlay::onConfirm()
{
    setVisible(false);
}

void ControlEditorOverlay::resized()
{
    // With no controls, content is emptied, so paint fills nothing.
    const int n = static_cast<int>(controls.size());
    if (n == 0)
    {
        content = {};
        return;
    }
    const int w = getWidth(), h = getHeight();
    // The side margin shrinks as more panels share the row. With w 1000, h 600 and n 2, dx is 200,
    // dy is 210 and content is 600 by 180, split into two 300-wide panels at x 200 and 500. With n
    // 1, dx is 400 and the single panel is 200 wide.
    const int dx = static_cast<int>(0.4 / n * w);
    const int dy = static_cast<int>(0.35 * h);
    content = {dx, dy, std::max(w - 2 * dx, 0), std::max(h - 2 * dy, 0)};
    for (int i = 0; i < n; ++i)
        panels[static_cast<size_t>(i)]->setBounds(content.getX() + content.getWidth() * i / n, content.getY(),
                                                  content.getWidth() / n, content.getHeight());
}

void ControlEditorOverlay::paint(juce::Graphics& g)
{
    // Unlike the base Overlay, this fills the content with an opaque dark blue rather than the
    // translucent background.
    g.setColour(Korven::blue.darker(2.0f));
    g.fillRoundedRectangle(content.toFloat(), 0.015f * static_cast<float>(content.getHeight()));
}
