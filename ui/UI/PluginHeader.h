#pragma once

#include "Basics/ProductInfo.h"
#include "LookAndFeel/PresetButtonLookAndFeel.h"
#include "UI/Overlays/AboutOverlay.h"
#include "UI/Overlays/Browser/PresetBrowser.h"
#include "UI/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class Preset;
class PresetDirectory;
class PresetDisplay;

// What the header bar and the preset browser ask of the editor.
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;
    virtual void onPresetDirectorySelected(PresetDirectory* directory) = 0;
    virtual void onPresetSelected(Preset* preset) = 0;
    // Both say why a save failed, in words for the user.
    virtual juce::Result savePreset(Preset* preset) = 0;
    virtual juce::Result savePresetAs(juce::String name, std::vector<juce::String> categories) = 0;
    virtual void deletePreset(Preset* preset) = 0;
    virtual void onSelectedCategoriesChanged(std::vector<juce::String> categories) = 0;
    virtual void onSearchStringChanged(juce::String text) = 0;
    virtual void onPresetFav(Preset* preset) = 0;
    virtual void onRandomize() = 0;
    virtual void onUndo() = 0;
    virtual void onRedo() = 0;
    virtual void onPresetBrowserOpened() = 0;
};

// The strip across the top of the window: product logo, name and version (or the new-version
// button), the preset bar, randomise, undo and redo, and the maker's logo. Name, version, the
// maker's site and the product's key at its version service come from the product's record. It owns the
// preset browser and the about panel, which the editor places over its pages, and relays the browser's
// requests to its delegate, the editor.
//
// The new-version check (UpdateChecker) runs on a background thread with a short timeout, so that
// an unreachable site never stalls the message thread; the answer is shown from the message
// thread, and the check is cancelled when the header goes away first.
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    // versionServer: the site asked for the newest version; empty: the maker's site (tests pass
    // their own).
    PluginHeader(juce::XmlElement* appLogo, juce::Image smallLogo, juce::Image transparentLogo,
                 juce::XmlElement* korvenLogo, std::vector<juce::String> categories, bool showPresetPackInfo,
                 ProductInfo productInfo, juce::String versionServer = {});
    ~PluginHeader() override;

    void setDelegate(PluginHeaderDelegate* newDelegate) { delegate = newDelegate; }
    void setPresetDisplay(PresetDisplay* display) { presetDisplay = display; }
    void canUndo(bool enabled) { undoButton.setEnabled(enabled); }
    void canRedo(bool enabled) { redoButton.setEnabled(enabled); }
    void setPresets(std::vector<Preset*> list);
    void setDirectories(std::vector<PresetDirectory*> list);
    // Selects the preset in the browser and shows the current preset's name; with no current preset
    // (as after a delete) no name is shown, so nothing presents a deleted preset as saved.
    void selectPreset(Preset* preset);
    void updatePresetsContent();
    void updateUI();
    void checkPresetName();

    void onPresetClick();
    void onLogoClick();
    void onRandomizeClick();
    void onUndoClick();
    void onRedoClick();

    // --- PresetBrowserDelegate ---
    void onPresetDirectorySelected(PresetDirectory* directory) override;
    void onPresetSelected(Preset* preset) override;
    // Overwrites the current preset; with none current it refuses (SAVE AS... names a new one).
    juce::Result onSavePreset() override;
    juce::Result onSavePresetAs(juce::String name, std::vector<juce::String> categories) override;
    void onDeletePreset() override;
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override;
    void onSearchStringChanged(juce::String text) override;
    void onPresetFav(Preset* preset) override;

    void resized() override;

    static juce::URL installPage(const std::string& productIdentifier, const juce::String& site);
    // A size x size white stroke of the icon, for the image buttons.
    static juce::Image drawImage(const juce::Path& path, int size, float thickness);

    // Message thread: the check's answer.
    void showNewVersionButton(bool available) { newVersionButton.setVisible(available); }
    bool isVersionCheckFinished() const;

    PresetBrowser& getPresetBrowser() { return *presetBrowser; }
    AboutOverlay& getAboutOverlay() { return *aboutOverlay; }
    juce::TextButton& getPresetNameButton() { return presetNameButton; }
    juce::TextButton& getVersionButton() { return versionButton; }
    juce::TextButton& getNewVersionButton() { return newVersionButton; }
    juce::ImageButton& getRandomizeButton() { return randomizeButton; }
    juce::ImageButton& getUndoButton() { return undoButton; }
    juce::ImageButton& getRedoButton() { return redoButton; }
    juce::ArrowButton& getPreviousButton() { return previousButton; }
    juce::ArrowButton& getNextButton() { return nextButton; }
    juce::Component& getPresetBar() { return presetBar; }
    juce::Button& getAppLogoButton();
    juce::DrawableButton& getKorvenLogoButton() { return korvenLogoButton; }
    const juce::String& getPresetName() const { return presetName; }
    const std::vector<Preset*>& getPresets() const { return presets; }

private:
    std::unique_ptr<PresetBrowser> presetBrowser;
    std::unique_ptr<AboutOverlay> aboutOverlay;
    PresetDisplay* presetDisplay = nullptr;
    PluginHeaderDelegate* delegate = nullptr;
    juce::Image smallLogo;
    std::unique_ptr<juce::Drawable> appLogoDrawable;
    std::unique_ptr<juce::Drawable> korvenLogoDrawable;
    juce::ImageButton appImageButton;
    juce::DrawableButton appLogoButton{"APP", juce::DrawableButton::ImageFitted};
    juce::DrawableButton korvenLogoButton{"KORVEN", juce::DrawableButton::ImageFitted};
    juce::TextButton versionButton;
    juce::TextButton newVersionButton;
    juce::ImageButton randomizeButton;
    juce::ImageButton undoButton;
    juce::ImageButton redoButton;
    juce::Component presetBar;
    juce::ArrowButton previousButton{"previous", 0.5f, juce::Colours::white};
    juce::TextButton presetNameButton;
    juce::ArrowButton nextButton{"next", 0.0f, juce::Colours::white};
    PresetButtonLookAndFeel look;
    std::vector<Preset*> presets;
    juce::String presetName;
    ProductInfo product;
    juce::String site;
    // Last member: destroyed (and so cancelled) first.
    std::unique_ptr<UpdateChecker> versionCheck;
};
