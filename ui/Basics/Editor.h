#pragma once

#include "Basics/DisplayPacer.h"
#include "Basics/KernelValues.h"
#include "Basics/PluginProcessor.h"
#include "LookAndFeel/UIMetrics.h"
#include "LookAndFeel/UIMetricsOwner.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/UIContainer.h"
#include "UI/Overlays/ControlEditorOverlay.h"
#include "UI/PageSelector.h"
#include "UI/PluginDesign.h"
#include "UI/PluginHeader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class Preset;
class PresetDirectory;
class PresetManager;

// The plug-in's window, made from a PluginDesign: the header bar, the pages of sections with one
// container per designed parameter, the page selector (two or more pages), and the overlays (control
// editor, preset browser, about panel). It binds every control to the processor's parameter tree,
// refreshes controls, groups, the header and the undo state with the display's refreshes, and turns
// the header's and the browser's requests into calls on the processor and its preset manager.
//
// The window keeps its own metrics (UIMetrics), which everything inside it lays out and draws with,
// so that windows of several instances at different sizes do not disturb each other.
//
// Threads: parameterChanged runs on whatever thread changed the parameter and only writes the
// groups' shared scalars; everything else runs on the message thread.
class Editor : public juce::AudioProcessorEditor,
               public UIMetricsOwner,
               public juce::AudioProcessorValueTreeState::Listener,
               public PluginHeaderDelegate,
               public UIContainerDelegate,
               public PageSelectorDelegate
{
public:
    // The builder is used up once the controls exist.
    Editor(PluginProcessor& processor, std::unique_ptr<PluginDesign> design,
           std::unique_ptr<ContainerBuilder> builder);
    ~Editor() override;

    // One refresh of the controls, groups, header and undo state. The refresh runs on the display's
    // refreshes (DisplayPacer), at the design's rate while anything shown moves (a parameter, a
    // value the engine publishes for display, or a subclass's own display) and at kIdleRefreshHz
    // after a second of stillness; the next movement brings the full rate back. Hidden, the window
    // is not refreshed at all.
    void refresh();
    void visibilityChanged() override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    static constexpr int kIdleRefreshHz = 10;
    // How many times a second the window refreshes now (0 while hidden).
    int getRefreshRate() const { return pacer.getRate(); }

    void onPresetDirectorySelected(PresetDirectory* directory) override;
    void onPresetSelected(Preset* preset) override;
    juce::Result savePreset(Preset* preset) override;
    juce::Result savePresetAs(juce::String name, std::vector<juce::String> categories) override;
    void deletePreset(Preset* preset) override;
    void onSelectedCategoriesChanged(std::vector<juce::String> categories) override;
    void onSearchStringChanged(juce::String text) override;
    void onPresetFav(Preset* preset) override;
    void onRandomize() override;
    void onUndo() override;
    void onRedo() override;
    void onPresetBrowserOpened() override;
    void onRightClickOnControl(std::vector<ControlParameter> parameters) override;
    void onPageSelected(int index) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    const UIMetrics& getMetrics() const override { return metrics; }

    void setPreset(Preset* preset);
    void setPreset(juce::String name);
    void updatePresetsList();

    PluginDesign& getDesign() { return *design; }
    PluginHeader* getHeader() { return design->header.get(); }
    const std::map<int, UIContainer*>& getControls() const { return controls; }
    UIContainer* getControl(int id) const;
    ControlEditorOverlay& getControlEditor() { return *controlEditor; }
    PageSelector& getPageSelector() { return *pageSelector; }
    PresetManager* getPresetManager() { return presetManager; }

protected:
    // Refreshes the subclass's own live displays on each tick; returns whether any of them moved.
    virtual bool refreshOwnDisplays() { return false; }

    void initParameterGroups();
    void updateParameters();
    void updateAllParameterGroups();
    // The engine parameter's name at an id, or empty outside the list.
    juce::String parameterName(int id) const;
    // Whether the engine parameter at an id has this identifier (no allocation: any thread).
    bool isParameterNamed(int id, const juce::String& identifier) const;

    // First, so that it exists before any child asks for it.
    UIMetrics metrics;
    // What the controls read from the kernel (null without one); declared before the controls,
    // which keep a pointer to it.
    std::unique_ptr<KernelValues> kernelValues;
    // The controls by parameter id: views of ownedControls.
    std::map<int, UIContainer*> controls;
    std::vector<std::unique_ptr<UIContainer>> ownedControls;
    PluginProcessor& processor;
    std::unique_ptr<PluginDesign> design;
    std::unique_ptr<ControlEditorOverlay> controlEditor;
    PresetManager* presetManager = nullptr;
    std::unique_ptr<PageSelector> pageSelector;
    bool initialised = false;
    // The design's groups (the design owns them), taken once: parameterChanged runs on the host's
    // threads and must not ask the design for fresh lists there.
    std::vector<ParameterGroup*> parameterGroups;
    std::vector<MutableGroup*> mutableGroups;

private:
    // The steps of building the window: its size from the design and the screen, every control
    // built and placed in its section, the header wired to the presets, the display slots watched,
    // the contents shown, and the window sized.
    juce::Point<float> initialSize() const;
    void buildControls(ContainerBuilder& builder);
    void placeControl(int id, UIContainer& container);
    void wireHeader();
    void watchValueSlots();
    void showContents();
    void sizeWindow(juce::Point<float> size, bool hasPageSelector);

    // Whether any value the engine publishes for display changed since the last look.
    bool valueSlotsMoved();

    // Raised by parameterChanged on any thread, taken by the refresh.
    std::atomic<bool> parametersMoved{true};
    // The values of the engine's display slots as last seen, in parameter order.
    std::vector<float> shownValueSlots;
    int stillTicks = 0;
    DisplayPacer pacer{*this, [this] { refresh(); }};
};
