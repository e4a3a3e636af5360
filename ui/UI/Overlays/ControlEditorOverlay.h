#pragma once

#include "LookAndFeel/PresetButtonLookAndFeel.h"
#include "UI/Overlays/Overlay.h"
#include "UI/UIDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class Parameter;

class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;
    virtual void onConfirm() = 0;
};

// One exact-value editor: the parameter's name, its value as a number to type over, the unit,
// "OK" and "Set to default value". Rates without RateAsFrequency are shown as their period in
// milliseconds; custom-range entries are shown in their own range.
class ControlEditorParameter : public juce::Component
{
public:
    explicit ControlEditorParameter(ControlEditorParameterDelegate* delegate);
    ~ControlEditorParameter() override;

    void setControl(EditableParameter editable);
    // Applies the typed value. Text that is not a number, and a period of 0, change nothing: they
    // are typing slips, and applying them would silently replace the user's value.
    void onConfirm();
    void onSetToDefault();
    void resized() override;

    static std::string getUnitString(Parameter* parameter);
    // The typed text as a number, or false when it is not one (surrounding spaces allowed).
    static bool parseNumber(const juce::String& text, float& value);

    juce::Label& getNameLabel() { return nameLabel; }
    juce::TextEditor& getValueEditor() { return valueEditor; }
    juce::Label& getUnitLabel() { return unitLabel; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getDefaultButton() { return defaultButton; }

private:
    bool showsPeriod() const;
    void assign(float plainValue);

    ControlEditorParameterDelegate* delegate;
    juce::RangedAudioParameter* hostParameter = nullptr;
    Parameter* parameter = nullptr;
    bool hasCustomRange = false;
    float defaultValue = 0.0f;
    juce::String unit;
    float minimum = 0.0f;
    float maximum = 0.0f;
    ControlParameter::Converter toNormalised = nullptr;
    ControlParameter::Converter fromNormalised = nullptr;
    juce::Label nameLabel;
    juce::TextEditor valueEditor;
    juce::Label unitLabel;
    juce::TextButton okButton{"OK"};
    juce::TextButton defaultButton{"Set to default value"};
    PresetButtonLookAndFeel look;
};

// The panel a right-click on a control opens over the editor: one ControlEditorParameter per value
// the control edits (at most two; longer lists are cut to two).
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate
{
public:
    static constexpr size_t maximumEntries = 2;

    ControlEditorOverlay();
    ~ControlEditorOverlay() override;

    void setControls(std::vector<EditableParameter> list);
    void onConfirm() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    ControlEditorParameter& getPanel(size_t index) { return *panels.at(index); }
    const std::vector<EditableParameter>& getControls() const { return controls; }

private:
    std::vector<std::unique_ptr<ControlEditorParameter>> panels;
    std::vector<EditableParameter> controls;
};
