/*
 * Shows a list of choices as a combo box, with a title label or picture over it and two arrows
 * that step through the entries. The selection lives in the atomic currentIndex. parameterChanged,
 * setIndex and the setters only store it and raise pending; update() later applies it to the
 * label, image and combo box on the message thread. Choices made with the arrows or the menu go to
 * the bound parameter through the binding, or else to the delegate. Menu item IDs are index + 1,
 * because a combo box reports 0 when nothing is selected.
 */
#include "DropdownListContainer.h"

#include "Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

// A space goes before every A-Z character except the first. "LowPass" becomes "Low Pass", and a
// run of capitals is split too, so "LFO" becomes "L F O".
std::string DropdownListContainer::spaceBeforeCapitals(const std::string& title)
{
    std::string spaced;
    for (size_t i = 0; i < title.size(); ++i)
    {
        if (i > 0 && title[i] >= 'A' && title[i] <= 'Z')
            spaced += ' ';
        spaced += title[i];
    }
    return spaced;
}

DropdownListContainer::DropdownListContainer(ParameterBase* listParameter, std::string name,
                                             std::vector<std::string> titleList,
                                             std::vector<juce::Colour> colours)
    : UIContainer(listParameter, std::move(name)), boundParameter(dynamic_cast<Parameter*>(listParameter)),
      previousArrow("previous", 0.5f, mainColor), nextArrow("next", 0.0f, mainColor)
{
    needsUpdate = true;
    label.setJustificationType(juce::Justification::centred);
    label.setInterceptsMouseClicks(false, false);
    imageComponent.setInterceptsMouseClicks(false, false);

    // The parameter's texts win over titleList. With min 0 and max 3, indexToString is asked for
    // 0, 1, 2 and 3, and the given titles are ignored.
    if (boundParameter != nullptr && boundParameter->indexToString)
    {
        for (int v = static_cast<int>(boundParameter->min); v <= static_cast<int>(boundParameter->max); ++v)
            titles.add(boundParameter->indexToString(v));
    }
    else
    {
        for (const auto& t : titleList)
            titles.add(spaceBeforeCapitals(t));
    }
    itemColours = std::move(colours);
    // forceMainColour is still false here, so item colours apply whenever any were given.
    useItemColours = !forceMainColour && !itemColours.empty();
    rebuildMenu();

    label.setColour(juce::Label::textColourId, mainColor);
    comboBox.setLookAndFeel(&look);
    addAndMakeVisible(comboBox);
    addAndMakeVisible(label);
    addChildComponent(imageComponent);
    addAndMakeVisible(previousArrow);
    addAndMakeVisible(nextArrow);
    previousArrow.onClick = [this] { onPreviousClick(); };
    nextArrow.onClick = [this] { onNextClick(); };
    comboBox.onChange = [this] { onDropdownItemSelected(); };
}

DropdownListContainer::~DropdownListContainer()
{
    // Detaches look so that the combo box no longer refers to it while the members are destroyed.
    comboBox.setLookAndFeel(nullptr);
}

void DropdownListContainer::rebuildMenu()
{
    // Clearing without notification keeps onChange from firing mid-rebuild and writing a
    // selection.
    comboBox.clear(juce::dontSendNotification);
    auto* menu = comboBox.getRootMenu();
    for (int i = 0; i < titles.size(); ++i)
    {
        // If the colour list is shorter than the titles, the remaining entries use mainColor.
        const auto colour = useItemColours && static_cast<size_t>(i) < itemColours.size()
                                ? itemColours[static_cast<size_t>(i)]
                                : mainColor;
        juce::PopupMenu::Item item(titles[i]);
        item.itemID = i + 1;
        item.colour = colour;
        menu->addItem(item);
    }
}

void DropdownListContainer::attach(juce::AudioProcessorValueTreeState& treeState)
{
    // Without a Parameter there is nothing to bind. Raising pending lets the next update() show
    // the current index.
    if (boundParameter == nullptr)
    {
        pending.store(true);
        return;
    }
    binding.bind(treeState, boundParameter->name, *this, true);
}

void DropdownListContainer::parameterChanged(const juce::String&, float newValue)
{
    // This may run off the message thread, so it only stores the value and raises the flag; 2.6
    // rounds to index 3. The release store pairs with the acquire exchange in update(), so
    // update() sees this index.
    currentIndex.store(static_cast<int>(std::lround(newValue)));
    pending.store(true, std::memory_order_release);
}

void DropdownListContainer::update()
{
    // The exchange clears the flag in the same step, so a change that arrives afterwards raises it
    // again and is not lost.
    if (!pending.exchange(false, std::memory_order_acquire))
        return;
    const int index = currentIndex.load();
    if (images.empty())
        label.setText(titles[index], juce::dontSendNotification); // out of range gives ""
    else if (index >= 0 && static_cast<size_t>(index) < images.size())
        imageComponent.setImage(images[static_cast<size_t>(index)]);
    // Selecting without notification keeps onDropdownItemSelected from running and writing the
    // index back.
    comboBox.setSelectedId(index + 1, juce::dontSendNotification);
}

void DropdownListContainer::setIndex(int index)
{
    currentIndex.store(index);
    pending.store(true, std::memory_order_release);
}

void DropdownListContainer::onPreviousClick()
{
    stepBy(-1);
}

void DropdownListContainer::onNextClick()
{
    stepBy(1);
}

void DropdownListContainer::stepBy(int direction)
{
    // With four titles, stepping back from 0 gives 3 and forward from 3 gives 0. An empty list
    // counts as one entry, so a step always lands on 0.
    const int count = std::max(1, titles.size());
    int index = currentIndex.load() + direction;
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    currentIndex.store(index);
    // When bound, only the parameter is written here and pending is not raised. When unbound, the
    // delegate is told and the display is refreshed directly.
    if (boundParameter != nullptr)
        binding.writeAsGesture(static_cast<float>(index));
    else
    {
        if (selectionDelegate != nullptr)
            selectionDelegate->onDropdownSelectionChanged(this, index, titles[index]);
        pending.store(true);
    }
}

void DropdownListContainer::onDropdownItemSelected()
{
    // No selection gives an ID of 0, which becomes -1 and returns early.
    const int index = comboBox.getSelectedId() - 1;
    if (index < 0)
        return;
    currentIndex.store(index);
    if (boundParameter != nullptr)
    {
        // The write is skipped while the binding is unattached or already holds this index.
        // Otherwise the choice opens its own undo transaction before the gesture.
        if (binding.isBound() && static_cast<int>(std::lround(binding.getValue())) != index)
        {
            binding.beginUndoTransaction();
            binding.writeAsGesture(static_cast<float>(index));
        }
    }
    else
    {
        if (selectionDelegate != nullptr)
            selectionDelegate->onDropdownSelectionChanged(this, index, titles[index]);
        pending.store(true);
    }
}

void DropdownListContainer::useArrows(bool use)
{
    // Turning arrows back on only sets the flag, so arrows hidden earlier stay hidden.
    arrows = use;
    if (!use)
    {
        previousArrow.setVisible(false);
        nextArrow.setVisible(false);
        // Lays out again at once so the centre area takes over the space the arrows freed.
        resized();
    }
}

void DropdownListContainer::initWithImages(std::vector<juce::Image> imageList)
{
    // Image mode replaces the text items with one item per picture, named by its index. Afterwards
    // update() shows pictures instead of titles.
    comboBox.clear(juce::dontSendNotification);
    images = std::move(imageList);
    imageComponent.setVisible(true);
    label.setVisible(false);
    look.isImageMode = true;
    auto* menu = comboBox.getRootMenu();
    for (size_t i = 0; i < images.size(); ++i)
    {
        juce::PopupMenu::Item item(juce::String(static_cast<int>(i)));
        item.itemID = static_cast<int>(i) + 1;
        item.image = std::make_unique<juce::DrawableImage>(images[i]);
        menu->addItem(std::move(item));
    }
    pending.store(true);
}

void DropdownListContainer::setTitles(std::vector<std::string> titleList)
{
    // Unlike the constructor, these titles are used as given, without spaceBeforeCapitals.
    titles.clear();
    for (const auto& t : titleList)
        titles.add(t);
    rebuildMenu();
    pending.store(true);
}

void DropdownListContainer::setTitles(std::map<std::string, std::vector<std::string>> groups)
{
    titles.clear();
    comboBox.clear(juce::dontSendNotification);
    auto* menu = comboBox.getRootMenu();
    // Titles are appended in map key order and section headers take no ID, so each item's ID stays
    // its position in titles plus one. For {"A":[x,y],"B":[z]}, the IDs are 1, 2 and 3.
    int id = 1;
    for (const auto& [key, list] : groups)
    {
        menu->addSectionHeader(key);
        for (const auto& t : list)
        {
            titles.add(t);
            juce::PopupMenu::Item item(t);
            item.itemID = id++;
            item.colour = mainColor;
            menu->addItem(item);
        }
    }
    pending.store(true);
}

void DropdownListContainer::setColors(std::vector<juce::Colour> colours)
{
    // Once forceUseMainColor has run, item colours are refused from then on.
    if (forceMainColour)
        return;
    itemColours = std::move(colours);
    useItemColours = true;
    rebuildMenu();
}

void DropdownListContainer::forceUseMainColor()
{
    useItemColours = false;
    forceMainColour = true;
    rebuildMenu();
}

juce::Colour DropdownListContainer::effectiveColour() const
{
    return isGrey ? mainColor.withAlpha(0.4f) : mainColor;
}

void DropdownListContainer::setMainColor(juce::Colour colour)
{
    // This must be decided before the base call replaces mainColor. Only a text menu drawn in
    // mainColor needs rebuilding, and only when the colour actually changes. Rebuilding in image
    // mode would replace the picture items with text items.
    const bool rebuild = !useItemColours && images.empty() && colour != mainColor;
    UIContainer::setMainColor(colour);
    if (rebuild)
        rebuildMenu();
    // When grey, the label, the arrows and the look take mainColor at 40% alpha.
    const auto c = effectiveColour();
    look.itemColour = c;
    label.setColour(juce::Label::textColourId, c);
    previousArrow.setColor(c);
    nextArrow.setColor(c);
}

void DropdownListContainer::setIsGrey(bool grey)
{
    isGrey = grey;
    // Re-applies the same colour, which never rebuilds the menu but dims or restores the label,
    // the arrows and the look.
    setMainColor(mainColor);
    repaint();
}

void DropdownListContainer::resized()
{
    UIContainer::resized();
    const float l = UIMetrics::of(this).getLineWidth();
    const float width = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight()) - labelHeight;
    // The arrow width is the smallest of 18 line widths, 80% of the height under the label, and a
    // quarter of the width. For l = 1, h = 30 and width = 200, that gives 18. It is 0 when arrows
    // are off.
    const float a = arrows ? std::min({18.0f * l, 0.8f * h, 0.25f * width}) : 0.0f;
    const int top = static_cast<int>(labelHeight);
    previousArrow.setBounds(static_cast<int>(2.0f * l), top, static_cast<int>(a), static_cast<int>(h));
    nextArrow.setBounds(static_cast<int>(width - a), top, static_cast<int>(a), static_cast<int>(h));
    const juce::Rectangle<int> centre(static_cast<int>(2.0f * l + a), top,
                                      static_cast<int>(width - 2.0f * a - 4.0f * l),
                                      static_cast<int>(h - 2.0f * l));
    label.setBounds(centre);
    imageComponent.setBounds(centre);
    // The combo box spans the full width beneath everything else. The label and image ignore
    // clicks, so a click anywhere except the arrows reaches the combo box.
    comboBox.setBounds(0, top, getWidth(), static_cast<int>(h));
    label.setFont(UIMetrics::of(this).getValueFont());
}
