/*
 * Supplies the rows of a preset browser list to a JUCE ListBox from a vector of pointers to
 * presets or directories. refreshComponentForRow reuses or creates an item for each visible row
 * and gives it its object. Each item's icon button paints either a directory picture or a
 * favourite star. A star click sets the preset's flag and passes the preset from the item to the
 * model and on to the model's delegate; row selection reaches that delegate through
 * selectedRowsChanged.
 */
#include "BrowserListBox.h"

#include "FontData.h"
#include "LookAndFeel/Korven.h"
#include "LookAndFeel/UIMetrics.h"
#include "Preset/Preset.h"
#include "Preset/PresetDirectory.h"
#include "UI/Controls/Icons/IconPath.h"
#include "UI/Controls/Icons/PresetPackPath.h"

#include <cmath>

namespace
{
juce::Image userPicture()
{
    // Loaded on the first call into a function-local static; every later call returns that image.
    static const juce::Image image =
        juce::ImageCache::getFromMemory(FontData::USER_png, FontData::USER_pngSize);
    return image;
}

juce::Path starShape(float h)
{
    juce::Path star;
    // Five points centred in an h by h square, with inner radius 0.15 h and outer radius 0.35 h.
    star.addStar({0.5f * h, 0.5f * h}, 5, 0.15f * h, 0.35f * h);
    return star;
}
} // namespace

// --- BrowserItemButton ---

void BrowserItemButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    if (object == nullptr)
        return;
    const float h = static_cast<float>(getHeight());
    const float w = static_cast<float>(getWidth());
    const juce::PathStrokeType stroke(UIMetrics::of(this).getLineWidth(), juce::PathStrokeType::curved,
                                      juce::PathStrokeType::butt);
    g.setColour(juce::Colours::white);

    if (object->objectType == PresetObject::directoryType)
    {
        const auto* directory = static_cast<PresetDirectory*>(object);
        switch (directory->type)
        {
        case PresetDirectory::User:
            g.drawImage(userPicture(), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            break;
        case PresetDirectory::Favourites:
        {
            const auto star = starShape(h);
            g.fillPath(star);
            g.strokePath(star, stroke);
            break;
        }
        case PresetDirectory::Pack:
        case PresetDirectory::Factory:
        {
            PresetPackPath folder;
            g.strokePath(folder.path(0.0f, 0.0f, w, h), stroke);
            break;
        }
        // All, and any other kind, draws nothing.
        case PresetDirectory::All:
        default:
            break;
        }
        return;
    }

    const auto* preset = static_cast<Preset*>(object);
    StarPath starIcon;
    const auto star = starIcon.path(0.0f, 0.0f, w, h);
    // Hover darkens the star slightly; the outline is always drawn, the fill only for favourites.
    g.setColour(highlighted ? juce::Colours::white.darker(0.2f) : juce::Colours::white);
    if (preset->isFavorite)
        g.fillPath(star);
    g.strokePath(star, stroke);
}

// --- BrowserListBoxItem ---

BrowserListBoxItem::BrowserListBoxItem(BrowserListBoxItemDelegate* itemDelegate)
    : delegate(itemDelegate), button(std::make_unique<BrowserItemButton>())
{
    // The row, not the item, takes clicks (so the list selects it); the icon takes its own.
    setInterceptsMouseClicks(false, true);
    // The button is owned by this item, so the captured this outlives every click the button can
    // deliver.
    button->onClick = [this] { updateToggleState(object, button.get()); };
    addAndMakeVisible(*button);
}

void BrowserListBoxItem::setObject(PresetObject* newObject)
{
    object = newObject;
    button->object = newObject;
    // A null object or a directory gets a disabled button that lets clicks pass through, so the
    // row is selected instead; dontSendNotification keeps this sync from firing onClick.
    if (newObject == nullptr || newObject->objectType == PresetObject::directoryType)
    {
        button->setEnabled(false);
        button->setInterceptsMouseClicks(false, false);
        button->setToggleState(false, juce::dontSendNotification);
    }
    else
    {
        button->setEnabled(true);
        button->setInterceptsMouseClicks(true, false);
        button->setToggleState(static_cast<Preset*>(newObject)->isFavorite, juce::dontSendNotification);
    }
    repaint();
}

void BrowserListBoxItem::updateToggleState(PresetObject* target, juce::Button* toggle)
{
    if (target == nullptr || target->objectType != PresetObject::presetType)
        return;
    auto* preset = static_cast<Preset*>(target);
    // A toggle button has already flipped its state when onClick runs, so this reads the new
    // favourite value.
    preset->setIsFavorite(toggle->getToggleState());
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

void BrowserListBoxItem::paint(juce::Graphics& g)
{
    if (object == nullptr)
        return;
    const int h = getHeight();
    g.setColour(juce::Colours::white);
    g.setFont(Korven::getFontLight().withHeight(0.75f * static_cast<float>(h)));
    // The text starts after the icon plus a 6-pixel gap: at height 30 the icon is 28 wide at x 1,
    // and the text begins at x 34.
    g.drawText(object->name, 6 + (h - 2), 1, getWidth() - 6 - (h - 2), h - 2,
               juce::Justification::centredLeft, true);
}

void BrowserListBoxItem::resized()
{
    const int h = getHeight();
    button->setBounds(1, 1, h - 2, h - 2);
}

// --- BrowserListBoxModel ---

int BrowserListBoxModel::getNumRows()
{
    return static_cast<int>(elements.size());
}

void BrowserListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    if (selected)
        g.setColour(Korven::blue);
    else
        g.setColour(Korven::background.brighter(row % 2 == 0 ? 0.04f : 0.08f));
    g.fillRect(1, 1, width - 2, height - 2);
}

juce::Component* BrowserListBoxModel::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // ListBox hands over ownership of existing; anything that is not a row item is deleted and
    // replaced by a new item whose delegate is this model.
    auto* item = dynamic_cast<BrowserListBoxItem*>(existing);
    if (item == nullptr)
    {
        delete existing;
        item = new BrowserListBoxItem(this);
    }
    // A row outside the elements gets a null object, which draws no icon and no name.
    item->setObject(row >= 0 && row < getNumRows() ? elements[static_cast<size_t>(row)] : nullptr);
    return item;
}

void BrowserListBoxModel::selectedRowsChanged(int lastRow)
{
    // lastRow is -1 when the selection is cleared; that and any row past the end are ignored.
    if (delegate != nullptr && lastRow >= 0 && lastRow < getNumRows())
        delegate->onItemSelected(this, elements[static_cast<size_t>(lastRow)], lastRow);
}

void BrowserListBoxModel::onPresetFav(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

int BrowserListBoxModel::getIndexOfElement(PresetObject* object) const
{
    // A linear search by pointer; the first match wins, and -1 means the object is absent.
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] == object)
            return static_cast<int>(i);
    return -1;
}
