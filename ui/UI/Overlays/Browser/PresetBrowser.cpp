/*
 * Builds the preset browser overlay: a folder list, a preset list, a search field, an optional
 * category selector and pack panel, four buttons and two hidden dialogs. The list models, the
 * dialogs and the selector all report back to this class, which forwards each event to its
 * delegate; the setters push data and selection the other way. SAVE and DELETE go through the
 * confirm dialog and SAVE AS through the save-as dialog. The browser's own visibility decides the
 * dialogs'.
 */
#include "PresetBrowser.h"

#include "LookAndFeel/Korven.h"
#include "LookAndFeel/UIMetrics.h"
#include "Preset/Preset.h"
#include "Preset/PresetDirectory.h"
#include "UI/Overlays/Browser/Truncated.h"

PresetBrowser::PresetBrowser(std::vector<juce::String> categoryList, bool showPackInformation)
    : showPackInfo(showPackInformation), categories(std::move(categoryList))
{
    // The pack panel is always placed in resized, but only added as a child when shown.
    if (showPackInfo)
        addAndMakeVisible(packInfoView);
    // With no categories the selector is never added or given a delegate, and the save-as dialog's
    // selector gets no tags.
    if (!categories.empty())
    {
        categoriesSelector.setDelegate(this);
        categoriesSelector.setCategories(categories);
        saveAsDialog.getSelector().setCategories(categories);
        addAndMakeVisible(categoriesSelector);
    }

    searchField.setColour(juce::TextEditor::backgroundColourId, Korven::background.brighter(0.04f));
    searchField.setColour(juce::TextEditor::outlineColourId, Korven::background);
    searchField.setColour(juce::TextEditor::focusedOutlineColourId, Korven::blue);
    searchField.setTextToShowWhenEmpty("SEARCH...", juce::Colours::grey);
    searchField.setSelectAllWhenFocused(true);
    searchField.onTextChange = [this] { onSearchBarTextChanged(); };
    addAndMakeVisible(searchField);

    for (auto* list : {&directoriesList, &presetsList})
    {
        addAndMakeVisible(*list);
        list->setColour(juce::ListBox::backgroundColourId, Korven::background.withAlpha(0.7f));
        list->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, Korven::blue);
    }
    directoriesModel.setDelegate(this);
    presetsModel.setDelegate(this);
    directoriesList.setModel(&directoriesModel);
    presetsList.setModel(&presetsModel);

    const std::pair<juce::TextButton*, juce::Colour> buttons[] = {{&saveButton, Korven::blue},
                                                                  {&saveAsButton, Korven::blue},
                                                                  {&deleteButton, Korven::red},
                                                                  {&doneButton, juce::Colours::grey}};
    for (const auto& [button, textOn] : buttons)
    {
        addAndMakeVisible(*button);
        button->setLookAndFeel(&look);
        button->setColour(juce::TextButton::buttonColourId, Korven::background.brighter(0.04f));
        button->setColour(juce::TextButton::textColourOnId, textOn);
        button->setColour(juce::TextButton::buttonOnColourId, Korven::background);
    }
    saveButton.setButtonText("SAVE");
    saveAsButton.setButtonText("SAVE AS...");
    deleteButton.setButtonText("DELETE");
    doneButton.setButtonText("DONE");
    // SAVE and DELETE only open the confirm dialog with the matching action; the work happens in
    // onConfirm once the user confirms.
    saveButton.onClick = [this]
    {
        confirmDialog.setActionButton(ConfirmDialog::saveAction);
        confirmDialog.setVisible(true);
    };
    deleteButton.onClick = [this]
    {
        confirmDialog.setActionButton(ConfirmDialog::deleteAction);
        confirmDialog.setVisible(true);
    };
    saveAsButton.onClick = [this] { saveAsDialog.setVisible(true); };
    doneButton.onClick = [this] { setVisible(false); };
    // They stay disabled until setSelectedPreset receives a user preset.
    saveButton.setEnabled(false);
    deleteButton.setEnabled(false);

    // Added hidden; when shown they cover the content.
    addChildComponent(confirmDialog);
    addChildComponent(saveAsDialog);
}

// The destructor body runs before any member is destroyed, so the buttons drop look and the lists
// drop their models while all of them still exist.
PresetBrowser::~PresetBrowser()
{
    for (auto* button : {&saveButton, &saveAsButton, &deleteButton, &doneButton})
        button->setLookAndFeel(nullptr);
    directoriesList.setModel(nullptr);
    presetsList.setModel(nullptr);
}

void PresetBrowser::setDirectories(std::vector<PresetDirectory*> directories)
{
    directoriesModel.setElements({directories.begin(), directories.end()});
    updatePresetsContent();
}

void PresetBrowser::setPresets(std::vector<Preset*> presets)
{
    presetsModel.setElements({presets.begin(), presets.end()});
    updatePresetsContent();
}

void PresetBrowser::updatePresetsContent()
{
    // Both lists are refreshed, whichever model changed.
    directoriesList.updateContent();
    presetsList.updateContent();
    presetsList.repaint();
}

void PresetBrowser::selectRowIfChanged(juce::ListBox& list, int row)
{
    // A row equal to the current selection, including -1 with nothing selected, does nothing, so
    // the same selection is not reported again.
    if (row == list.getLastRowSelected())
        return;
    if (row < 0)
        list.deselectAllRows();
    else
        list.selectRow(row);
}

void PresetBrowser::setSelectedDirectory(PresetDirectory* directory)
{
    selectRowIfChanged(directoriesList, directoriesModel.getIndexOfElement(directory));
}

void PresetBrowser::setSelectedPreset(Preset* preset)
{
    selectRowIfChanged(presetsList, presetsModel.getIndexOfElement(preset));
    // Only user presets can be saved over or deleted.
    const bool isUser = preset != nullptr && preset->isUser();
    saveButton.setEnabled(isUser);
    deleteButton.setEnabled(isUser);
    // With null, the category highlight and the pack panel keep showing the previous preset.
    if (preset == nullptr)
        return;
    categoriesSelector.highlightCategories(preset->categories);
    // Pack details are filled only for a preset that has a directory.
    if (auto* directory = preset->directory)
        packInfoView.fillPackInfo(directory->packName, static_cast<unsigned long>(directory->presetCount),
                                  directory->packDescription, directory->webURL, directory->packImage);
    // Prefills the save-as dialog, which ignores null and default presets.
    saveAsDialog.setSelectedPreset(preset);
}

void PresetBrowser::nextPreset(Preset* preset)
{
    const int rows = presetsModel.getNumRows();
    if (rows == 0)
        return;
    const int row = presetsModel.getIndexOfElement(preset);
    // Wraps around: with 5 rows, row 4 goes to 0, and a row of -1 also gives 0.
    presetsList.selectRow((row + 1) % rows);
}

void PresetBrowser::previousPreset(Preset* preset)
{
    const int rows = presetsModel.getNumRows();
    if (rows == 0)
        return;
    const int row = presetsModel.getIndexOfElement(preset);
    // With 5 rows, row 0 or -1 goes to 4, and row 3 goes to 2.
    presetsList.selectRow(row <= 0 ? rows - 1 : row - 1);
}

void PresetBrowser::onItemSelected(BrowserListBoxModel* model, PresetObject* object, int)
{
    // The row argument is unused; comparing the model pointer decides which cast applies to
    // object.
    if (model == &directoriesModel)
    {
        // A new folder clears the preset selection before the folder is reported.
        presetsList.deselectAllRows();
        if (delegate != nullptr)
            delegate->onPresetDirectorySelected(static_cast<PresetDirectory*>(object));
    }
    else if (model == &presetsModel && delegate != nullptr)
        delegate->onPresetSelected(static_cast<Preset*>(object));
}

juce::Result PresetBrowser::onConfirm(ConfirmDialog::Action action)
{
    if (action == ConfirmDialog::saveAction)
    {
        if (delegate != nullptr)
            return delegate->onSavePreset();
    }
    else if (action == ConfirmDialog::deleteAction)
    {
        // Delete clears the preset selection first; it returns no failure, so the dialog always
        // closes.
        presetsList.deselectAllRows();
        if (delegate != nullptr)
            delegate->onDeletePreset();
    }
    // Without a delegate, or for any other action, the dialog closes as if the action had
    // succeeded.
    return juce::Result::ok();
}

juce::Result PresetBrowser::onSavePresetAs(juce::String name, std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        return delegate->onSavePresetAs(name, selected);
    return juce::Result::ok();
}

void PresetBrowser::onSelectedCategoriesChanged(std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->onSelectedCategoriesChanged(selected);
}

void PresetBrowser::onSearchBarTextChanged()
{
    if (delegate != nullptr)
        delegate->onSearchStringChanged(searchField.getText());
}

void PresetBrowser::onPresetFav(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

void PresetBrowser::resized()
{
    // The base overlay is laid out before the children are placed inside content.
    Overlay::resized();
    const float X = static_cast<float>(content.getX());
    const float Y = static_cast<float>(content.getY());
    const float W = static_cast<float>(content.getWidth());
    const float H = static_cast<float>(content.getHeight());
    // d is a padding of 3% of the content height and u the 89% above the button row: with H = 600,
    // d = 18, u = 534, and list rows are 53 high.
    const float d = 0.03f * H;
    const float u = 0.89f * H;
    const float m = UIMetrics::of(this).getHorizontalMargin();

    packInfoView.setBounds(truncated(X + d / 2, Y + d / 2, 0.3f * W - d, 0.97f * H));
    // With the pack panel shown, the lists share the right 70% of the width.
    const float L = showPackInfo ? X + 0.3f * W : X;
    const float l = showPackInfo ? W - 0.3f * W : W;
    // a is the folder list's share of u: 0.89 without categories, where the search field fills the
    // remaining 0.11, or 0.57, which leaves 0.32u for the selector below the search field.
    const float a = categories.empty() ? 0.89f : 0.57f;

    directoriesList.setBounds(truncated(L + d / 2, Y + d / 2, 0.35f * l - d, a * u - d / 2));
    searchField.setBounds(truncated(L + d / 2, Y + a * u + d / 2, 0.35f * l - d, 0.11f * u - d / 2));
    searchField.applyFontToAllText(Korven::getFontLight().withHeight(0.75f * 0.11f * u));
    categoriesSelector.setBounds(
        truncated(L + d / 2, Y + (a + 0.11f) * u + d / 2, 0.35f * l - d, (1.0f - a - 0.11f) * u - d / 2));
    // The preset list takes the right 65% of l and the full height u.
    presetsList.setBounds(truncated(L + 0.35f * l + d / 2, Y + d / 2, 0.65f * l - d, u - d / 2));
    const int rowHeight = static_cast<int>(0.1f * u);
    // Row height is kept at least 1 at tiny sizes.
    directoriesList.setRowHeight(rowHeight > 0 ? rowHeight : 1);
    presetsList.setRowHeight(rowHeight > 0 ? rowHeight : 1);

    // Integer division places the four buttons: with l = 1000 they start 0, 250, 500 and 750
    // along, and each is 250 minus the margin m and d/4 wide.
    const int li = static_cast<int>(l);
    juce::TextButton* buttons[] = {&saveButton, &saveAsButton, &deleteButton, &doneButton};
    for (int j = 0; j < 4; ++j)
        buttons[j]->setBounds(truncated(L + d / 2 + static_cast<float>((j * li) / 4), Y + u + d / 2,
                                        static_cast<float>(li / 4) - m - 0.25f * d, H - u - d));

    // Both dialogs cover the whole content so they shade it.
    confirmDialog.setBounds(content);
    saveAsDialog.setBounds(content);
}

void PresetBrowser::paint(juce::Graphics& g)
{
    g.setColour(Korven::blue.darker(2.0f).withAlpha(0.9f));
    g.fillRoundedRectangle(content.toFloat(), 0.015f * static_cast<float>(content.getHeight()));
}

void PresetBrowser::visibilityChanged()
{
    if (isVisible())
    {
        // The dialogs are raised after the preset list, save-as last, so they stay above it.
        presetsList.toFront(false);
        confirmDialog.toFront(false);
        saveAsDialog.toFront(false);
    }
    else
    {
        // Hiding the browser closes any open dialog, so it does not reappear open with the
        // browser.
        confirmDialog.setVisible(false);
        saveAsDialog.setVisible(false);
    }
}
