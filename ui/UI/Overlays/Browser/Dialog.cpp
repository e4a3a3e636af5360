/*
 * Draws and lays out the preset browser's modal boxes. Dialog::paint shades the whole component
 * and frames the box rectangle that each subclass's resized stores, so the frame follows the last
 * layout. ConfirmDialog asks whether to delete or overwrite a preset and passes the chosen action
 * to its delegate. SaveAsDialog takes a name plus the categories from its own CategoriesSelector.
 * Both hide on success or cancel; on a failed Result they show the delegate's message in red in
 * place of their text and stay open.
 */
#include "Dialog.h"

#include "LookAndFeel/Korven.h"
#include "Preset/Preset.h"
#include "UI/Overlays/Browser/Truncated.h"

#include <algorithm>

namespace
{
// Gives a dialog button the shared look and colours; textOn is the text colour used while the
// button is on.
void styleButton(juce::TextButton& button, juce::LookAndFeel& look, juce::Colour textOn)
{
    button.setLookAndFeel(&look);
    button.setColour(juce::TextButton::buttonColourId, Korven::background.brighter(0.04f));
    button.setColour(juce::TextButton::buttonOnColourId, Korven::background);
    button.setColour(juce::TextButton::textColourOnId, textOn);
}
} // namespace

void Dialog::paint(juce::Graphics& g)
{
    const float corner = 0.015f * static_cast<float>(getHeight());
    g.setColour(Korven::background.withAlpha(0.5f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
    // The frame reaches 10% of the box's size past each side: a 400 by 100 box gets a 480 by 120
    // frame starting 40 left and 10 above it. max keeps the sizes from going negative.
    const float dx = 0.1f * box.getWidth();
    const float dy = 0.1f * box.getHeight();
    const juce::Rectangle<float> frame(box.getX() - dx, box.getY() - dy,
                                       std::max(0.0f, box.getWidth() + 2 * dx),
                                       std::max(0.0f, box.getHeight() + 2 * dy));
    g.setColour(Korven::blue.darker(2.0f));
    g.fillRoundedRectangle(frame, corner);
}

// --- ConfirmDialog ---

ConfirmDialog::ConfirmDialog(Delegate* confirmDelegate) : delegate(confirmDelegate)
{
    question.setText("Are you sure you want to delete this preset?", juce::dontSendNotification);
    question.setJustificationType(juce::Justification::centred);
    question.setColour(juce::Label::textColourId, juce::Colours::white);
    question.setLookAndFeel(&look);
    addAndMakeVisible(question);

    actionButton.setButtonText("DELETE");
    styleButton(actionButton, look, Korven::red);
    cancelButton.setButtonText("CANCEL");
    styleButton(cancelButton, look, juce::Colours::grey);
    addAndMakeVisible(actionButton);
    addAndMakeVisible(cancelButton);

    cancelButton.onClick = [this] { setVisible(false); };
    // Without a delegate the click does nothing and the dialog stays open.
    actionButton.onClick = [this]
    {
        if (delegate == nullptr)
            return;
        // action is stored as an int and cast back to Action for the delegate.
        const auto result = delegate->onConfirm(static_cast<Action>(action));
        if (result.failed())
        {
            question.setText(result.getErrorMessage(), juce::dontSendNotification);
            question.setColour(juce::Label::textColourId, Korven::red);
            return;
        }
        setVisible(false);
    };
}

// Detaches the children from the base class's look before they are destroyed.
ConfirmDialog::~ConfirmDialog()
{
    question.setLookAndFeel(nullptr);
    actionButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
}

void ConfirmDialog::setActionButton(int newAction)
{
    action = newAction;
    // Back to white, because a refused action turns the question red.
    question.setColour(juce::Label::textColourId, juce::Colours::white);
    switch (newAction)
    {
    case deleteAction:
        actionButton.setButtonText("DELETE");
        actionButton.setColour(juce::TextButton::textColourOnId, Korven::red);
        question.setText("Are you sure you want to delete this preset?", juce::dontSendNotification);
        break;
    case saveAction:
        actionButton.setButtonText("SAVE");
        actionButton.setColour(juce::TextButton::textColourOnId, Korven::blue);
        question.setText("Are your sure you want to overwrite this preset?", juce::dontSendNotification);
        break;
    // Any value other than the two actions blanks both the question and the button label.
    default:
        actionButton.setButtonText("");
        actionButton.setColour(juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
        question.setText("", juce::dontSendNotification);
        break;
    }
}

void ConfirmDialog::resized()
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // The box spans the middle 40% of the width and runs from 40% to 60% of the height.
    const float x = 0.3f * W, y = 0.4f * H, w = 0.4f * W, h = 0.2f * H;
    box = {x, y, w, h};
    // half is each half of the box, f a gap of a tenth of it and g half that gap. With H = 500, h
    // = 100: the question is 47.5 high, and the buttons start 55 down, are 45 high and stand 2g
    // apart.
    const float half = h / 2, f = 0.1f * half, g = f / 2;
    question.setBounds(truncated(x, y, w, half - g));
    actionButton.setBounds(truncated(x, y + half + f, w / 2 - g, half - f));
    cancelButton.setBounds(truncated(x + w / 2 + g, y + half + f, w / 2 - g, half - f));
}

void ConfirmDialog::visibilityChanged()
{
    if (isVisible())
    {
        // Passing false raises the dialog without taking keyboard focus; the action button is
        // raised within it as well.
        toFront(false);
        actionButton.toFront(false);
    }
}

// --- SaveAsDialog ---

SaveAsDialog::SaveAsDialog(SaveAsDialogDelegate* saveDelegate) : delegate(saveDelegate)
{
    // The selector is added before the other children, so they stack above it.
    addAndMakeVisible(selector);

    showTitle();
    title.setJustificationType(juce::Justification::centred);
    title.setLookAndFeel(&look);
    addAndMakeVisible(title);

    nameField.setColour(juce::TextEditor::backgroundColourId, Korven::background.brighter(0.04f));
    nameField.setColour(juce::TextEditor::outlineColourId, juce::Colours::white);
    nameField.setColour(juce::TextEditor::focusedOutlineColourId, Korven::blue);
    nameField.setTextToShowWhenEmpty("ENTER PRESET NAME...", juce::Colours::grey);
    nameField.setSelectAllWhenFocused(true);
    nameField.onTextChange = [this] { inputTextChanged(); };
    // Return also saves; saveAs repeats the empty-name check, because a disabled SAVE button does
    // not block the key.
    nameField.onReturnKey = [this] { saveAs(); };
    addAndMakeVisible(nameField);

    saveButton.setButtonText("SAVE");
    styleButton(saveButton, look, Korven::blue);
    cancelButton.setButtonText("CANCEL");
    styleButton(cancelButton, look, juce::Colours::grey);
    saveButton.onClick = [this] { saveAs(); };
    cancelButton.onClick = [this] { setVisible(false); };
    addAndMakeVisible(saveButton);
    addAndMakeVisible(cancelButton);

    // Starts with SAVE disabled, since the name field is empty.
    inputTextChanged();
}

SaveAsDialog::~SaveAsDialog()
{
    title.setLookAndFeel(nullptr);
    saveButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
}

void SaveAsDialog::showTitle()
{
    title.setText("Save preset as...", juce::dontSendNotification);
    title.setColour(juce::Label::textColourId, juce::Colours::white);
}

void SaveAsDialog::inputTextChanged()
{
    // Editing the name also swaps a shown error back for the title.
    saveButton.setEnabled(nameField.getText().isNotEmpty());
    showTitle();
}

void SaveAsDialog::saveAs()
{
    if (delegate == nullptr || nameField.getText().isEmpty())
        return;
    const auto result = delegate->onSavePresetAs(nameField.getText(), selector.getSelectedCategories());
    if (result.failed())
    {
        // Stays open with the name as typed, so the user can mend it or cancel.
        title.setText(result.getErrorMessage(), juce::dontSendNotification);
        title.setColour(juce::Label::textColourId, Korven::red);
        return;
    }
    setVisible(false);
}

void SaveAsDialog::setSelectedPreset(Preset* preset)
{
    // Null and default presets leave the name and categories as they were.
    if (preset == nullptr || preset->isDefault())
        return;
    // sendNotification makes the editor run onTextChange, which enables SAVE for the non-empty
    // name and restores the title.
    nameField.setText(preset->name, juce::sendNotification);
    // The preset's categories are matched against the lower-cased tag labels.
    selector.selectCategories(preset->categories);
}

void SaveAsDialog::resized()
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    // The box is the middle half of the width and runs from 30% to 70% of the height, split into
    // four rows of height q: title, name, categories and buttons.
    const float x = 0.25f * W, y = 0.3f * H, w = 0.5f * W, h = 0.4f * H;
    box = {x, y, w, h};
    // t pads each row. With H = 500, h = 200, q = 50 and t = 5, so title and field are 45 high,
    // and the selector gets 35 starting 107.5 down, a wider 1.5t inset.
    const float q = h / 4, t = 0.1f * q;
    title.setBounds(truncated(x, y + t / 2, w, q - t));
    nameField.setBounds(truncated(x, y + q + t / 2, w, q - t));
    nameField.applyFontToAllText(Korven::getFontLight().withHeight(0.75f * q));
    selector.setBounds(truncated(x, y + 2 * q + 1.5f * t, w, q - 3 * t));
    saveButton.setBounds(truncated(x, y + 3 * q + t / 2, w / 2 - t / 2, q - t));
    cancelButton.setBounds(truncated(x + w / 2 + t / 2, y + 3 * q + t / 2, w / 2 - t / 2, q - t));
}

void SaveAsDialog::visibilityChanged()
{
    if (isVisible())
    {
        // Each showing starts from the normal title, dropping any error left over from before.
        showTitle();
        toFront(false);
        nameField.toFront(false);
    }
}
