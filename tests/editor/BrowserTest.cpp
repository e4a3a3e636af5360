// The preset browser and its dialogs, inside the window of a processor with a preset manager.

#include "EditorTestSupport.h"

using namespace edtest;

namespace
{
// Each test starts with no user presets, a fresh processor and a 790 by 330 window, with the
// browser opened through the header as a click would open it.
struct BrowserTest : ::testing::Test
{
    BrowserTest()
    {
        // User presets are cleared before the processor exists, so listings start with only
        // DEFAULT, as the first test asserts.
        clearUserPresets();
        processor = std::make_unique<PresetProcessor>();
        editor = openEditor(*processor);
        editor->setSize(790, 330);
        header = editor->getHeader();
        // Tests reach the browser only through `header`, so this must run before `browser()` is
        // used.
        header->onPresetClick();
    }

    PresetBrowser& browser() { return header->getPresetBrowser(); }
    // Names come from the presets model in display order, after any search filter, and so differ
    // from the manager's full list.
    std::vector<juce::String> listed()
    {
        std::vector<juce::String> names;
        for (auto* object : browser().getPresetsModel().getElements())
            names.push_back(object->name);
        return names;
    }
    // Returns the first directory of the given type, or nullptr if the manager has none.
    PresetDirectory* directory(PresetDirectory::DirectoryType type)
    {
        for (auto* d : processor->manager.getDirectories())
            if (d->type == type)
                return d;
        return nullptr;
    }

    std::unique_ptr<PresetProcessor> processor;
    // Members are destroyed in reverse order, so the editor goes before the processor it shows.
    std::unique_ptr<BrimvaleEditor> editor;
    PluginHeader* header = nullptr;
};

// Records what the browser reports.
struct Recorder : PresetBrowserDelegate
{
    // This logs how many preset rows are still selected when the callback fires, so a test can
    // check that the selection was cleared first.
    void onPresetDirectorySelected(PresetDirectory*) override
    {
        events.push_back("dir selection=" + juce::String(browser->getPresetsList().getNumSelectedRows()));
    }
    // `p` is dereferenced, so the browser must pass a real preset here.
    void onPresetSelected(Preset* p) override { events.push_back("preset " + p->name); }
    // This only logs and reports success, so nothing is written while the recorder is the
    // delegate.
    juce::Result onSavePreset() override
    {
        events.push_back("save");
        return juce::Result::ok();
    }
    juce::Result onSavePresetAs(juce::String name, std::vector<juce::String>) override
    {
        events.push_back("save as " + name);
        return juce::Result::ok();
    }
    void onDeletePreset() override
    {
        events.push_back("delete selection=" + juce::String(browser->getPresetsList().getNumSelectedRows()));
    }
    void onSelectedCategoriesChanged(std::vector<juce::String>) override { events.push_back("categories"); }
    void onSearchStringChanged(juce::String text) override { events.push_back("search [" + text + "]"); }
    void onPresetFav(Preset* p) override { events.push_back("fav " + p->name); }

    // Must be set before any directory selection or delete reaches this recorder, since those
    // callbacks dereference it.
    PresetBrowser* browser = nullptr;
    std::vector<juce::String> events;
};
} // namespace

TEST_F(BrowserTest, ListsDirectoriesAndPresetsAndSaveAsSelectsTheNewPreset)
{
    EXPECT_EQ(browser().getDirectoriesModel().getNumRows(),
              static_cast<int>(processor->manager.getDirectories().size()));
    EXPECT_EQ(listed(), (std::vector<juce::String>{"DEFAULT"}));
    EXPECT_FALSE(browser().getSaveButton().isEnabled()); // the default preset is not the user's
    EXPECT_FALSE(browser().getDeleteButton().isEnabled());

    auto& dialog = browser().getSaveAsDialog();
    // Every click is followed by pumping messages so that asynchronous updates land before the
    // checks.
    browser().getSaveAsButton().triggerClick();
    uitest::pumpMessages();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.getNameField().getText(), ""); // the default preset leaves the name as it was
    EXPECT_FALSE(dialog.getSaveButton().isEnabled());
    // Return on an empty name neither saves nor closes the dialog.
    dialog.getNameField().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); // empty: nothing
    uitest::pumpMessages();
    EXPECT_TRUE(dialog.isVisible());
    // With `sendNotification`, the dialog sees the edit and enables its Save button.
    dialog.getNameField().setText("Big Room", juce::sendNotification);
    uitest::pumpMessages();
    EXPECT_TRUE(dialog.getSaveButton().isEnabled());
    dialog.getSaveButton().triggerClick();
    uitest::pumpMessages();

    EXPECT_FALSE(dialog.isVisible());
    // Saved names are listed in upper case, after the factory default.
    EXPECT_EQ(listed(), (std::vector<juce::String>{"DEFAULT", "BIG ROOM"}));
    ASSERT_NE(processor->manager.getCurrentPreset(), nullptr);
    EXPECT_EQ(processor->manager.getCurrentPreset()->name, "BIG ROOM");
    // Row 1 is the preset just saved, because DEFAULT stays first.
    EXPECT_EQ(browser().getPresetsList().getSelectedRow(), 1);
    EXPECT_TRUE(browser().getSaveButton().isEnabled()); // a user preset can be overwritten and deleted
    EXPECT_TRUE(browser().getDeleteButton().isEnabled());
    // After saving, the name field holds the stored form of the name.
    EXPECT_EQ(dialog.getNameField().getText(), "BIG ROOM");
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "BIG ROOM");
}

TEST_F(BrowserTest, SaveAsKeepsTheSoundAndARefusedSaveKeepsTheDialogOpenSayingWhy)
{
    auto& dialog = browser().getSaveAsDialog();
    // The title is kept so the error shown after a refused save can be told apart from it.
    const juce::String title = dialog.getTitle().getText();
    // This value is set before saving so the test can show that save-as keeps it and that undo can
    // still reach it.
    setHostValue(*processor, "KickDecay", 321.0f);

    // A folder in the place of "Blocked.bvprs" makes writing that preset fail.
    juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("KORVEN/KORVEN Brimvale/Presets/Blocked.bvprs/inside")
        .createDirectory();
    // The three refused names are one with a path separator, one with a leading dot, and one whose
    // file path is occupied by a directory.
    for (const juce::String refused : {"a/b", ".hidden", "Blocked"})
    {
        browser().getSaveAsButton().triggerClick();
        uitest::pumpMessages();
        dialog.getNameField().setText(refused, juce::sendNotification);
        uitest::pumpMessages();
        dialog.getSaveButton().triggerClick();
        uitest::pumpMessages();
        EXPECT_TRUE(dialog.isVisible()) << refused;
        // A changed title is how the dialog reports why the save was refused.
        EXPECT_NE(dialog.getTitle().getText(), title) << refused;
        EXPECT_EQ(listed(), (std::vector<juce::String>{"DEFAULT"})) << refused;
        // Editing the name puts the title back.
        dialog.getNameField().setText(refused + "x", juce::sendNotification);
        uitest::pumpMessages();
        EXPECT_EQ(dialog.getTitle().getText(), title) << refused;
        // Cancelling makes each attempt start from a freshly opened dialog.
        dialog.getCancelButton().triggerClick();
        uitest::pumpMessages();
    }

    // Saved under the default preset's name: the sound stays, the saved user preset is current and
    // unmodified, and what was done before can still be undone.
    browser().getSaveAsButton().triggerClick();
    uitest::pumpMessages();
    // "Default" becomes a user preset named DEFAULT, separate from the factory one, so it is
    // listed second.
    dialog.getNameField().setText("Default", juce::sendNotification);
    dialog.getSaveButton().triggerClick();
    uitest::pumpMessages();
    // The window is refreshed so the header's name button shows the preset that is now current.
    editor->refresh();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FLOAT_EQ(hostValue(*processor, "KickDecay"), 321.0f);
    ASSERT_NE(processor->manager.getCurrentPreset(), nullptr);
    EXPECT_TRUE(processor->manager.getCurrentPreset()->isUser());
    EXPECT_FALSE(processor->manager.isModified());
    EXPECT_EQ(browser().getPresetsList().getSelectedRow(), 1);
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "DEFAULT");
    // Undo succeeding shows that saving kept the undo history, and undoing moves KickDecay away
    // from 321.
    EXPECT_TRUE(processor->undo());
    EXPECT_NE(hostValue(*processor, "KickDecay"), 321.0f);

    // A failed overwrite keeps the confirm dialog open, saying why.
    const auto file = processor->manager.getCurrentPreset()->file;
    ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(file.getChildFile("inside").createDirectory());
    auto& confirm = browser().getConfirmDialog();
    browser().getSaveButton().triggerClick();
    uitest::pumpMessages();
    // The question is captured before confirming, so a changed question shows the reported
    // failure.
    const juce::String question = confirm.getQuestion().getText();
    confirm.getActionButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_TRUE(confirm.isVisible());
    EXPECT_NE(confirm.getQuestion().getText(), question);
    confirm.getCancelButton().triggerClick();
    uitest::pumpMessages();
    browser().getSaveButton().triggerClick();
    uitest::pumpMessages();
    // The error text does not carry over into the next confirmation.
    EXPECT_EQ(confirm.getQuestion().getText(), question);
}

TEST_F(BrowserTest, DeleteAfterConfirmationLeavesNoPointerToTheDeletedPreset)
{
    // Saving through the editor skips the dialog and makes "Doomed" current, which enables Save
    // and Delete.
    editor->savePresetAs("Doomed", {});
    ASSERT_EQ(listed().size(), 2u);
    auto& confirm = browser().getConfirmDialog();

    // Save on a user preset asks first, and cancelling writes nothing.
    browser().getSaveButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_TRUE(confirm.isVisible());
    EXPECT_EQ(confirm.getQuestion().getText(), "Are your sure you want to overwrite this preset?");
    EXPECT_EQ(confirm.getActionButton().getButtonText(), "SAVE");
    confirm.getCancelButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_FALSE(confirm.isVisible());

    browser().getDeleteButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_EQ(confirm.getQuestion().getText(), "Are you sure you want to delete this preset?");
    EXPECT_EQ(confirm.getActionButton().getButtonText(), "DELETE");
    confirm.getActionButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_FALSE(confirm.isVisible());
    EXPECT_EQ(listed(), (std::vector<juce::String>{"DEFAULT"}));
    // After deletion no preset is current.
    EXPECT_EQ(processor->manager.getCurrentPreset(), nullptr);
    // The header's own preset list must not keep the deleted preset either.
    for (auto* p : header->getPresets())
        EXPECT_NE(p->name, "DOOMED");
    // The window keeps refreshing and painting without the preset.
    editor->refresh();

    // Nothing presents the deleted preset as saved any more, and nothing brings it back.
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "");
    EXPECT_FALSE(browser().getSaveButton().isEnabled());
    EXPECT_FALSE(browser().getDeleteButton().isEnabled());
    // A later parameter change must not bring back a name or a modified marker.
    setHostValue(*processor, "KickDecay", 222.0f);
    editor->refresh();
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "");
    // With no current preset, saving fails instead of writing the deleted file again.
    EXPECT_TRUE(header->onSavePreset().failed());
    EXPECT_EQ(listed(), (std::vector<juce::String>{"DEFAULT"}));
    // The search is recursive and counts only files, so this proves no preset file remains
    // anywhere under the documents folder.
    EXPECT_TRUE(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                    .findChildFiles(juce::File::findFiles, true, "*.bvprs")
                    .isEmpty());
    uitest::snapshot(*editor, "editor-after-delete");
}

TEST_F(BrowserTest, SearchFavoritesAndDirectories)
{
    editor->savePresetAs("Kick One", {});
    editor->savePresetAs("Snake Two", {});
    Recorder recorder;
    recorder.browser = &browser();

    // Every keystroke reports the whole text, the cleared field too; the manager filters.
    auto& search = browser().getSearchField();
    // `dontSendNotification` empties the field without reporting, so the first keystroke reports
    // just "k".
    search.setText("", juce::dontSendNotification);
    search.insertTextAtCaret("k");
    uitest::pumpMessages();
    EXPECT_EQ(listed(), (std::vector<juce::String>{"KICK ONE", "SNAKE TWO"})); // "k" is in both names
    search.insertTextAtCaret("i");
    uitest::pumpMessages();
    EXPECT_EQ(listed(), (std::vector<juce::String>{"KICK ONE"}));
    // The recorder takes over only after "ki", so its first event shows that one keystroke reports
    // the whole text, "kic".
    browser().setDelegate(&recorder);
    search.insertTextAtCaret("c");
    uitest::pumpMessages();
    search.setText("", juce::sendNotification);
    uitest::pumpMessages();
    // While the recorder was the delegate, no filtering reached the manager.
    browser().setDelegate(header);
    ASSERT_GE(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], "search [kic]");
    EXPECT_EQ(recorder.events.back(), "search []");
    // The cleared search went only to the recorder, so the manager's filter is reset here
    // directly.
    editor->onSearchStringChanged("");

    // The star of a preset toggles its favorite flag and persists it.
    auto* row = dynamic_cast<BrowserListBoxItem*>(browser().getPresetsList().getComponentForRowNumber(1));
    ASSERT_NE(row, nullptr);
    auto* kick = static_cast<Preset*>(row->getObject());
    EXPECT_FALSE(kick->isFavorite);
    row->getButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_TRUE(kick->isFavorite);
    // The favorite is stored by name in the processor's settings under "favorites".
    EXPECT_TRUE(processor->settings->getValue("favorites").contains(kick->name));
    // A second click sets the flag back.
    row->getButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_FALSE(kick->isFavorite);

    // A directory's icon does nothing; choosing a directory clears the preset selection first.
    auto* dirRow =
        dynamic_cast<BrowserListBoxItem*>(browser().getDirectoriesList().getComponentForRowNumber(0));
    ASSERT_NE(dirRow, nullptr);
    EXPECT_FALSE(dirRow->getButton().isEnabled());
    // A preset row is selected first, so clearing it when the directory changes can be seen.
    browser().getPresetsList().selectRow(1);
    browser().setDelegate(&recorder);
    recorder.events.clear();
    // Selecting the User directory must produce exactly one callback, arriving after the preset
    // selection has been emptied.
    browser().getDirectoriesList().selectRow(
        browser().getDirectoriesModel().getIndexOfElement(directory(PresetDirectory::User)));
    browser().setDelegate(header);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], "dir selection=0");
}

TEST_F(BrowserTest, NextAndPreviousWrapAndReportLikeClicks)
{
    editor->savePresetAs("A1", {});
    editor->savePresetAs("B2", {});
    Recorder recorder;
    recorder.browser = &browser();
    browser().setDelegate(&recorder);
    // The list holds DEFAULT, A1 and B2, in that order.
    auto elements = browser().getPresetsModel().getElements();
    ASSERT_EQ(elements.size(), 3u);
    auto* first = static_cast<Preset*>(elements[0]);
    auto* last = static_cast<Preset*>(elements[2]);
    // Next from the last preset wraps to DEFAULT, and previous from the first wraps to B2. Next
    // from DEFAULT then gives A1.
    browser().nextPreset(last);
    browser().previousPreset(first);
    browser().nextPreset(first);
    browser().previousPreset(nullptr); // not listed: the last row
    EXPECT_EQ(recorder.events,
              (std::vector<juce::String>{"preset DEFAULT", "preset B2", "preset A1", "preset B2"}));

    // Confirming a delete clears the selection before the delegate hears of it, then hides.
    browser().getConfirmDialog().setActionButton(ConfirmDialog::deleteAction);
    browser().getConfirmDialog().setVisible(true);
    EXPECT_TRUE(browser().getConfirmDialog().getActionButton().isEnabled());
    // The click is delivered synchronously: a posted click message can queue behind the
    // window's timer traffic left by earlier tests.
    auto& actionButton = browser().getConfirmDialog().getActionButton();
    ASSERT_TRUE(actionButton.onClick != nullptr);
    actionButton.onClick();
    // The recorder saw zero selected rows, so the selection was cleared before `onDeletePreset`
    // was called.
    EXPECT_EQ(recorder.events.back(), "delete selection=0");
    EXPECT_FALSE(browser().getConfirmDialog().isVisible());
    // The header becomes the delegate again, because the recorder is destroyed at the end of the
    // test.
    browser().setDelegate(header);
}

TEST(PresetDialogs, CategoriesAndPackInformation)
{
    struct Sink : CategoriesSelectorDelegate
    {
        // Keeps only the most recent list of selected categories.
        void onSelectedCategoriesChanged(std::vector<juce::String> list) override { last = list; }
        std::vector<juce::String> last;
    } sink;
    CategoriesSelector selector;
    selector.setBounds(0, 0, 300, 40);
    selector.setDelegate(&sink);
    // Tags show categories in upper case, but selections are reported in lower case.
    selector.setCategories({"Bass", "Drums", "Lead"});
    ASSERT_EQ(selector.getTagCount(), 3);
    EXPECT_EQ(selector.getTag(0).getButtonText(), "BASS");
    selector.getTag(1).triggerClick();
    uitest::pumpMessages();
    EXPECT_EQ(sink.last, (std::vector<juce::String>{"drums"}));
    // Clicking a selected tag again deselects it, which reports an empty list.
    selector.getTag(1).triggerClick();
    uitest::pumpMessages();
    EXPECT_TRUE(sink.last.empty());
    // Highlighting uses lower-case names. A highlighted tag gets white text, and the others get
    // transparent black.
    selector.highlightCategories({"lead"});
    EXPECT_EQ(selector.getTag(2).findColour(juce::TextButton::textColourOnId), juce::Colours::white);
    EXPECT_EQ(selector.getTag(0).findColour(juce::TextButton::textColourOnId),
              juce::Colours::transparentBlack);

    PresetPackInfoView info;
    info.setBounds(0, 0, 200, 300);
    // A count of 12 gives "12 presets". An empty image hides the picture, and a non-empty URL
    // shows the link.
    info.fillPackInfo("Pack", 12, "About", juce::URL("https://korven.audio/packs/one"), juce::Image());
    EXPECT_EQ(info.getCountLabel().getText(), "12 presets");
    EXPECT_FALSE(info.getPicture().isVisible());
    EXPECT_TRUE(info.getLinkButton().isVisible());
    // A count of zero leaves the label empty. A real 4 by 4 image shows the picture, and an empty
    // URL hides the link.
    info.fillPackInfo("Pack", 0, "", juce::URL(), juce::Image(juce::Image::ARGB, 4, 4, true));
    EXPECT_EQ(info.getCountLabel().getText(), "");
    EXPECT_TRUE(info.getPicture().isVisible());
    EXPECT_FALSE(info.getLinkButton().isVisible());
}
