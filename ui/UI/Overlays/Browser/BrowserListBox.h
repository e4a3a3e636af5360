#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class BrowserListBoxModel;
class Preset;
class PresetObject;

class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;
    virtual void onItemSelected(BrowserListBoxModel* model, PresetObject* object, int row) = 0;
    virtual void onPresetFav(Preset* preset) = 0;
};

class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;
    virtual void onPresetFav(Preset* preset) = 0;
};

// The icon at the left of a row: the favorite star of a preset (a toggle), or the picture of a
// directory kind (not clickable).
class BrowserItemButton : public juce::ToggleButton
{
public:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    PresetObject* object = nullptr;
};

// One visible row of a browser list: the icon button and the name. Clicks on the row itself go to
// the list (which selects it); only the icon takes its own clicks.
class BrowserListBoxItem : public juce::Component
{
public:
    explicit BrowserListBoxItem(BrowserListBoxItemDelegate* delegate);

    void setObject(PresetObject* object);
    void updateToggleState(PresetObject* object, juce::Button* button);
    void paint(juce::Graphics& g) override;
    void resized() override;

    PresetObject* getObject() const { return object; }
    BrowserItemButton& getButton() { return *button; }

private:
    BrowserListBoxItemDelegate* delegate;
    PresetObject* object = nullptr;
    std::unique_ptr<BrowserItemButton> button;
};

// The rows of one browser list (directories or presets). The elements belong to the preset
// manager, which keeps them alive for its whole life.
class BrowserListBoxModel : public juce::ListBoxModel, public BrowserListBoxItemDelegate
{
public:
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged(int lastRow) override;
    void onPresetFav(Preset* preset) override;

    void setDelegate(BrowserListBoxModelDelegate* newDelegate) { delegate = newDelegate; }
    void setElements(std::vector<PresetObject*> newElements) { elements = std::move(newElements); }
    const std::vector<PresetObject*>& getElements() const { return elements; }
    int getIndexOfElement(PresetObject* object) const;

private:
    std::vector<PresetObject*> elements;
    BrowserListBoxModelDelegate* delegate = nullptr;
};
