#pragma once

#include "CategoriesSelector.h"
#include "LookAndFeel/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Preset;

// A question box over the preset browser: shades the whole browser and draws a box around the
// rectangle the subclass lays its children out in.
class Dialog : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;

    juce::Rectangle<float> getBox() const { return box; }

protected:
    PresetButtonLookAndFeel look;
    juce::Rectangle<float> box;
};

class ConfirmDialog : public Dialog
{
public:
    enum Action
    {
        deleteAction = 0,
        saveAction = 1
    };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        // Carries out the action; a failure's message is shown in the dialog, which stays open.
        virtual juce::Result onConfirm(Action action) = 0;
    };

    explicit ConfirmDialog(Delegate* delegate);
    ~ConfirmDialog() override;

    // Also puts back the question a refused action replaced.
    void setActionButton(int action);
    void resized() override;
    void visibilityChanged() override;

    juce::Label& getQuestion() { return question; }
    juce::TextButton& getActionButton() { return actionButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    int getAction() const { return action; }

private:
    Delegate* delegate;
    juce::Label question;
    juce::TextButton actionButton;
    juce::TextButton cancelButton;
    int action = deleteAction;
};

using ConfirmDialogDelegate = ConfirmDialog::Delegate;

class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;
    // Saves; a failure's message says why in words for the user.
    virtual juce::Result onSavePresetAs(juce::String name, std::vector<juce::String> categories) = 0;
};

// Asks for a name and categories. It checks only that the name is not empty: what a name may be is
// the preset manager's business. A refused save keeps the dialog open, with the reason in place of
// its title until the name is edited or the dialog is shown again.
class SaveAsDialog : public Dialog
{
public:
    explicit SaveAsDialog(SaveAsDialogDelegate* delegate);
    ~SaveAsDialog() override;

    void inputTextChanged();
    void saveAs();
    void setSelectedPreset(Preset* preset);
    void resized() override;
    void visibilityChanged() override;

    CategoriesSelector& getSelector() { return selector; }
    juce::TextEditor& getNameField() { return nameField; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::Label& getTitle() { return title; }

private:
    void showTitle();

    CategoriesSelector selector;
    SaveAsDialogDelegate* delegate;
    juce::Label title;
    juce::TextEditor nameField;
    juce::TextButton saveButton;
    juce::TextButton cancelButton;
};
