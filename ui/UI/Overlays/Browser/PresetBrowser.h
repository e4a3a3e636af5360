#pragma once

#include "BrowserListBox.h"
#include "CategoriesSelector.h"
#include "Dialog.h"
#include "LookAndFeel/PresetButtonLookAndFeel.h"
#include "PresetPackInfoView.h"
#include "UI/Overlays/Overlay.h"

#include <vector>

class Preset;
class PresetDirectory;

// What the user asks of the preset browser (implemented by the header bar).
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;
    virtual void onPresetDirectorySelected(PresetDirectory* directory) = 0;
    virtual void onPresetSelected(Preset* preset) = 0;
    // Both say why a save failed, in words for the user; the dialog shows it and stays open.
    virtual juce::Result onSavePreset() = 0;
    virtual juce::Result onSavePresetAs(juce::String name, std::vector<juce::String> categories) = 0;
    virtual void onDeletePreset() = 0;
    virtual void onSelectedCategoriesChanged(std::vector<juce::String> categories) = 0;
    virtual void onSearchStringChanged(juce::String text) = 0;
    virtual void onPresetFav(Preset* preset) = 0;
};

// The full-window browser of preset folders and presets. It only shows what it is given and
// reports what the user does; loading, saving, deleting and filtering are the preset manager's.
// Every selection, by the user or by the setters, is reported like a click; the setters select
// only when the row changes, so refreshing with the current selection reports nothing.
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser(std::vector<juce::String> categories, bool showPackInfo);
    ~PresetBrowser() override;

    void setDelegate(PresetBrowserDelegate* newDelegate) { delegate = newDelegate; }
    void setDirectories(std::vector<PresetDirectory*> directories);
    void setPresets(std::vector<Preset*> presets);
    void updatePresetsContent();
    void setSelectedDirectory(PresetDirectory* directory);
    // Null (no current preset, as after a delete) selects no row and disables SAVE and DELETE.
    void setSelectedPreset(Preset* preset);
    void nextPreset(Preset* preset);
    void previousPreset(Preset* preset);

    void onItemSelected(BrowserListBoxModel* model, PresetObject* object, int row) override;
    juce::Result onConfirm(ConfirmDialog::Action action) override;
    juce::Result onSavePresetAs(juce::String name, std::vector<juce::String> categories) override;
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override;
    void onSearchBarTextChanged();
    void onPresetFav(Preset* preset) override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;

    // For the window's tests and for keyboard access.
    juce::ListBox& getDirectoriesList() { return directoriesList; }
    juce::ListBox& getPresetsList() { return presetsList; }
    BrowserListBoxModel& getDirectoriesModel() { return directoriesModel; }
    BrowserListBoxModel& getPresetsModel() { return presetsModel; }
    juce::TextEditor& getSearchField() { return searchField; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getSaveAsButton() { return saveAsButton; }
    juce::TextButton& getDeleteButton() { return deleteButton; }
    juce::TextButton& getDoneButton() { return doneButton; }
    ConfirmDialog& getConfirmDialog() { return confirmDialog; }
    SaveAsDialog& getSaveAsDialog() { return saveAsDialog; }
    CategoriesSelector& getCategoriesSelector() { return categoriesSelector; }
    PresetPackInfoView& getPackInfoView() { return packInfoView; }

private:
    // Selects a row of a list unless it is already the selected one (reported like a click).
    static void selectRowIfChanged(juce::ListBox& list, int row);

    CategoriesSelector categoriesSelector;
    PresetBrowserDelegate* delegate = nullptr;
    bool showPackInfo;
    std::vector<juce::String> categories;
    PresetPackInfoView packInfoView;
    juce::ListBox directoriesList;
    juce::ListBox presetsList;
    BrowserListBoxModel directoriesModel;
    BrowserListBoxModel presetsModel;
    juce::TextEditor searchField;
    juce::TextButton saveButton;
    juce::TextButton saveAsButton;
    juce::TextButton deleteButton;
    juce::TextButton doneButton;
    PresetButtonLookAndFeel look;
    ConfirmDialog confirmDialog{this};
    SaveAsDialog saveAsDialog{this};
};
