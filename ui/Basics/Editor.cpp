/*
 * Builds the plug-in window from a PluginDesign and keeps it in step with the processor. The
 * constructor runs its build steps in a fixed order: it takes the kernel and preset manager,
 * builds the design, sets the metrics from the initial size, builds each control, attaches it and
 * places it in its section, wires the header, watches the value slots, shows the contents, gives
 * the groups their starting values and sizes the window. After that, parameterChanged only raises
 * a flag and writes the groups' scalars. refresh, which the pacer calls on the message thread,
 * applies those changes and picks the next refresh rate.
 */
#include "Editor.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterList.h"
#include "LookAndFeel/CommonLookAndFeel.h"
#include "LookAndFeel/Korven.h"
#include "Preset/PresetManager.h"
#include "UI/Page.h"
#include "UI/Section.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A design fault leaves its control out; the window still opens, and the log says which control is
// missing and why, for whoever is working on the design.
void reportDesignFault(const ParameterBase& parameter, const juce::String& reason)
{
    juce::Logger::writeToLog("Editor: no control for " + juce::String(parameter.name) + ": " + reason);
}
} // namespace

Editor::Editor(PluginProcessor& owner, std::unique_ptr<PluginDesign> ownedDesign,
               std::unique_ptr<ContainerBuilder> ownedBuilder)
    : juce::AudioProcessorEditor(owner), processor(owner), design(std::move(ownedDesign)),
      controlEditor(std::make_unique<ControlEditorOverlay>()),
      pageSelector(std::make_unique<PageSelector>(this))
{
    // Without a kernel, no KernelValues exist, so every container gets a null engineValues.
    // watchValueSlots and valueSlotsMoved then do nothing, and the destructor has no
    // modulation-feedback flag to clear.
    auto* kernel = processor.getKernel();
    if (kernel != nullptr)
    {
        kernel->modulationFeedbackEnabled = true;
        kernelValues = std::make_unique<KernelValues>(*kernel);
    }
    presetManager = processor.getPresetManager();

    // The design must be built first, because everything below reads its width, height, uiStack,
    // uiSettings and header.
    design->build(processor.getProductInfo());

    // The window's initial size, and its metrics, before anything inside it is laid out.
    const auto size = initialSize();
    // The page selector is shown only for two or more pages. The metrics are told up front, and so
    // are showContents, sizeWindow and resized, which test the same count.
    const bool hasPageSelector = design->uiStack.size() >= 2;
    metrics.init(size.y, processor.hasKeyboard(), hasPageSelector);

    // The group lists are taken before buildControls adds the parameter listeners. So
    // parameterChanged, which may run on a host thread as soon as a listener exists, always finds
    // complete lists.
    parameterGroups = design->getParameterGroups();
    mutableGroups = design->getMutableGroups();
    buildControls(*ownedBuilder);
    ownedBuilder.reset();
    wireHeader();
    watchValueSlots();
    // Starts at the design's full rate; refresh lowers it after a still second and raises it again
    // on movement.
    pacer.setRate(design->getRefreshRate());
    showContents();
    // Needs the controls built, because updateAllParameterGroups greys or hides them by id through
    // getControl.
    initParameterGroups();
    // setSize calls resized, which lays out the header, pages and overlays, so those must already
    // be children. initialised is still false here, so resized does not write the size back to the
    // processor.
    sizeWindow(size, hasPageSelector);

    updatePresetsList();
    // From here on, resized records each new window size in the processor.
    initialised = true;
}

// Example: a 1200 x 800 design on a screen whose user area is 1280 wide gives w = min(1200, 1024)
// = 1024 and h = 1024 * 800 / 1200 ≈ 682.7. Without a primary display, the design's own size is
// used.
juce::Point<float> Editor::initialSize() const
{
    // The design's size, narrowed to 80 % of the screen's width where it is wider.
    const float designWidth = static_cast<float>(design->width);
    const float designHeight = static_cast<float>(design->height);
    float w = designWidth;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        w = std::min(w, 0.8f * static_cast<float>(display->userArea.getWidth()));
    return {w, w * designHeight / designWidth};
}

void Editor::buildControls(ContainerBuilder& builder)
{
    auto& tree = processor.getValueTreeState();
    auto* list = processor.getParameters();
    for (auto* parameter : list->parameters)
    {
        if (parameter == nullptr)
            continue;
        // Every non-null parameter gets a listener, even one with no designed control, so groups
        // that depend on it still follow its changes.
        tree.addParameterListener(parameter->name, this);
        const int id = parameter->index;
        auto& record = design->uiSettings[id];
        // A negative type means the design shows no control for this parameter.
        if (record.type < 0)
            continue;

        // Out-of-range extra ids are dropped here, and the size check below turns any dropped id
        // into a design fault. Example: ids {3, 99} in a list of 50 give one extra instead of two,
        // so this control is skipped.
        std::vector<ParameterBase*> extras;
        for (int extra : record.parameters)
            if (extra >= 0 && static_cast<size_t>(extra) < list->parameters.size())
                extras.push_back(list->parameters[static_cast<size_t>(extra)]);

        auto names = record.names;
        // A dropdown with no names of its own takes the engine parameter's value names, but only
        // when the parameter is a Parameter.
        if (record.type == static_cast<int>(UIType::DropdownList) && names.empty())
            if (auto* dsp = dynamic_cast<Parameter*>(parameter))
                names = dsp->valueNames;

        if (extras.size() != record.parameters.size())
        {
            reportDesignFault(*parameter, "an extra parameter id is outside the parameter list");
            continue;
        }
        // The builder reports how many extras this kind still lacks. Zero lets the build go ahead.
        if (const size_t missing = builder.missingExtras(record.type, extras.size()); missing > 0)
        {
            reportDesignFault(*parameter, "its kind (code " + juce::String(record.type) + ") needs " +
                                              juce::String(static_cast<int>(missing)) +
                                              " more extra parameters");
            continue;
        }
        auto built = builder.build(parameter, record.name, record.type, extras, names, record.colours);
        if (built == nullptr)
        {
            reportDesignFault(*parameter, "no control kind has code " + juce::String(record.type));
            continue;
        }
        // ownedControls owns the container. controls[id] is a non-owning view keyed by parameter
        // id, which getControl and the update loops use.
        auto* container = ownedControls.emplace_back(std::move(built)).get();
        container->delegate = this;
        container->engineValues = kernelValues.get();
        container->attach(tree);
        controls[id] = container;
        container->sideLines = record.sideLines;
        // A control that no section lists is still owned, attached and updated, but it sits in no
        // section.
        placeControl(id, *container);
    }

    // Sections initialise their controls only after every control has been placed, so each section
    // sees its full set at once.
    for (auto* page : design->uiStack)
        for (const auto& placed : page->getSections())
            if (placed.section != nullptr)
                placed.section->initControls();
}

void Editor::placeControl(int id, UIContainer& container)
{
    // Into the first section that lists the parameter, which also gives it (and its extras) a colour.
    auto& record = design->uiSettings[id];
    // The search goes in page order, then section order, and the return stops it. A parameter
    // listed in several sections is placed only in the first one.
    for (auto* page : design->uiStack)
    {
        for (const auto& placed : page->getSections())
        {
            auto* section = placed.section;
            if (section == nullptr || !section->containsParam(id))
                continue;
            section->addControl(id, &container);
            record.colour = section->getColour();
            // The extras take the same section colour as the main parameter.
            for (int extra : record.parameters)
                design->uiSettings[extra].colour = section->getColour();
            return;
        }
    }
}

void Editor::wireHeader()
{
    auto* header = design->header.get();
    if (header == nullptr)
        return;
    // Without a preset manager, the category selector is left as it is and setPresetDisplay
    // receives null.
    if (presetManager != nullptr)
        header->getPresetBrowser().getCategoriesSelector().selectCategories(
            presetManager->getBrowserQuery().getCategories());
    header->setPresetDisplay(presetManager);
    header->setDelegate(this);
}

void Editor::watchValueSlots()
{
    auto* kernel = processor.getKernel();
    if (kernel == nullptr)
        return;
    // NaN until the first look, so that it counts as a movement.
    for (auto* parameter : processor.getParameters()->parameters)
        if (parameter != nullptr)
            shownValueSlots.resize(shownValueSlots.size() +
                                       kernel->getValueSlotSize(static_cast<unsigned long>(parameter->index)),
                                   std::numeric_limits<float>::quiet_NaN());
}

void Editor::showContents()
{
    auto* header = design->header.get();
    if (header != nullptr)
        addAndMakeVisible(*header);
    std::vector<std::string> pageNames;
    for (auto* page : design->uiStack)
    {
        addAndMakeVisible(*page);
        pageNames.push_back(page->getName());
    }
    if (design->uiStack.size() >= 2)
    {
        pageSelector->init(pageNames, processor.currentPageIndex);
        addAndMakeVisible(*pageSelector);
    }
    // Restores the page stored in the processor, so that only that page is visible.
    onPageSelected(processor.currentPageIndex);

    // The overlays are added hidden and after the pages, so they sit in front of the pages when
    // shown.
    addChildComponent(*controlEditor);
    if (header != nullptr)
    {
        addChildComponent(header->getPresetBrowser());
        addChildComponent(header->getAboutOverlay());
        if (presetManager != nullptr)
        {
            header->setDirectories(presetManager->getDirectories());
            header->setPresets(presetManager->filterPresets());
        }
    }
}

void Editor::sizeWindow(juce::Point<float> size, bool hasPageSelector)
{
    const float designWidth = static_cast<float>(design->width);
    const float designHeight = static_cast<float>(design->height);
    // The host may not resize the window; JUCE's corner resizer is used instead.
    setResizable(false, true);
    // Example: minScale 0.5 and maxScale 1.5 on a 1200 x 800 design give limits from 600 x 400 to
    // 1800 x 1200.
    setResizeLimits(
        static_cast<int>(design->minScale * designWidth), static_cast<int>(design->minScale * designHeight),
        static_cast<int>(designWidth * design->maxScale), static_cast<int>(design->maxScale * designHeight));
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio(static_cast<double>(size.x) / static_cast<double>(size.y));

    // A size stored by an earlier window of this processor is reused. Otherwise the initial size
    // is applied and stored.
    if (processor.hasStoredSize)
        setSize(static_cast<int>(processor.storedWidth), static_cast<int>(processor.storedHeight));
    else
    {
        // The process-wide metrics serve what is drawn outside any window's component tree (pop-up
        // menus are windows of their own); they follow the last window opened.
        CommonLookAndFeel::initValues(size.y, processor.hasKeyboard(), hasPageSelector);
        setSize(static_cast<int>(size.x), static_cast<int>(size.y));
        processor.storedWidth = size.x;
        processor.storedHeight = size.y;
        processor.hasStoredSize = true;
    }
}

Editor::~Editor()
{
    if (auto* kernel = processor.getKernel())
        kernel->modulationFeedbackEnabled = false;
    auto& tree = processor.getValueTreeState();
    // Listeners are removed first, so no host thread calls parameterChanged while the groups and
    // controls below are torn down.
    for (auto* parameter : processor.getParameters()->parameters)
        if (parameter != nullptr)
            tree.removeParameterListener(parameter->name, this);
    controls.clear();
    ownedControls.clear();
    design.reset();
    pageSelector.reset();
    controlEditor.reset();
}

UIContainer* Editor::getControl(int id) const
{
    const auto found = controls.find(id);
    return found != controls.end() ? found->second : nullptr;
}

bool Editor::isParameterNamed(int id, const juce::String& identifier) const
{
    const auto& parameters = processor.getParameters()->parameters;
    if (id < 0 || static_cast<size_t>(id) >= parameters.size() ||
        parameters[static_cast<size_t>(id)] == nullptr)
        return false;
    // Compares against the std::string's characters without building a juce::String. Ids that are
    // out of range or null answer false.
    return identifier == parameters[static_cast<size_t>(id)]->name.c_str();
}

juce::String Editor::parameterName(int id) const
{
    const auto& parameters = processor.getParameters()->parameters;
    if (id < 0 || static_cast<size_t>(id) >= parameters.size() ||
        parameters[static_cast<size_t>(id)] == nullptr)
        return {};
    return parameters[static_cast<size_t>(id)]->name;
}

// --- header requests ---

void Editor::onPresetDirectorySelected(PresetDirectory* directory)
{
    if (presetManager == nullptr)
        return;
    // The browser query keeps the directory, so updatePresetsList filters by it.
    presetManager->getBrowserQuery().setDirectory(directory);
    updatePresetsList();
}

void Editor::onPresetSelected(Preset* preset)
{
    setPreset(preset);
}

void Editor::setPreset(Preset* preset)
{
    // If the manager refuses the preset, the header is left as it was. Otherwise the header
    // selects the displayed preset.
    if (presetManager == nullptr || !presetManager->setPreset(preset))
        return;
    if (presetManager->getDisplayedPreset() != nullptr && getHeader() != nullptr)
        getHeader()->selectPreset(presetManager->getDisplayedPreset());
}

void Editor::setPreset(juce::String name)
{
    if (presetManager == nullptr || !presetManager->setPreset(name, true))
        return;
    if (presetManager->getDisplayedPreset() != nullptr && getHeader() != nullptr)
        getHeader()->selectPreset(presetManager->getDisplayedPreset());
}

juce::Result Editor::savePreset(Preset* preset)
{
    if (preset == nullptr)
        return juce::Result::fail("No preset to overwrite.");
    // Overwriting is a save-as under the preset's own name and categories.
    return savePresetAs(preset->name, preset->categories);
}

juce::Result Editor::savePresetAs(juce::String name, std::vector<juce::String> categories)
{
    if (presetManager == nullptr)
        return juce::Result::fail("Presets cannot be saved here.");
    const auto result = presetManager->savePresetAs(name, categories);
    if (result.failed())
        return result;
    // The saved preset is already current, holding exactly the values in force. It is selected as
    // it is, not looked up by name: that would find a factory preset (or DEFAULT) of the same name
    // first and load it over the user's work.
    if (auto* header = getHeader())
    {
        header->setPresets(presetManager->filterPresets());
        header->selectPreset(presetManager->getCurrentPreset());
    }
    return result;
}

void Editor::deletePreset(Preset* preset)
{
    // If the manager does not delete the preset, the header is left unchanged.
    if (presetManager == nullptr || !presetManager->deletePreset(preset))
        return;
    if (auto* header = getHeader())
    {
        header->setPresets(presetManager->filterPresets());
        header->updatePresetsContent();
        // No preset is current now: the header and the browser stop offering the deleted one.
        header->selectPreset(nullptr);
    }
}

void Editor::onSelectedCategoriesChanged(std::vector<juce::String> categories)
{
    if (presetManager == nullptr)
        return;
    // Categories, search text and directory all accumulate in one browser query, which
    // filterPresets applies.
    presetManager->getBrowserQuery().setCategories(std::move(categories));
    updatePresetsList();
}

void Editor::onSearchStringChanged(juce::String text)
{
    if (presetManager == nullptr)
        return;
    presetManager->getBrowserQuery().setSearchText(text);
    updatePresetsList();
}

void Editor::onPresetFav(Preset*)
{
    // The list is rebuilt before the favourites are saved, so the header shows the new state at
    // once.
    updatePresetsList();
    if (presetManager != nullptr)
        presetManager->saveFavoritePresets();
}

void Editor::onRandomize()
{
    processor.randomize();
}

void Editor::onUndo()
{
    processor.undo();
}

void Editor::onRedo()
{
    processor.redo();
}

void Editor::onPresetBrowserOpened()
{
    // Favourites are reloaded from the processor before the list is rebuilt for the opened
    // browser.
    processor.retrieveFavoritePresets();
    updatePresetsList();
}

void Editor::updatePresetsList()
{
    auto* header = getHeader();
    // Does nothing without a preset manager or a header. Without a displayed preset, the header's
    // selection is left as it is.
    if (presetManager == nullptr || header == nullptr)
        return;
    header->setPresets(presetManager->filterPresets());
    if (presetManager->getDisplayedPreset() != nullptr)
        header->selectPreset(presetManager->getDisplayedPreset());
}

// --- controls and pages ---

void Editor::onRightClickOnControl(std::vector<ControlParameter> parameters)
{
    // Only parameters that the host's tree knows by name become editable. If none do, the overlay
    // is not shown.
    std::vector<EditableParameter> editable;
    auto& tree = processor.getValueTreeState();
    for (auto& control : parameters)
    {
        if (control.parameter == nullptr)
            continue;
        if (auto* host = tree.getParameter(juce::String(control.parameter->name)))
            editable.push_back({host, control});
    }
    if (editable.empty())
        return;
    controlEditor->setControls(editable);
    controlEditor->setVisible(true);
    controlEditor->toFront(true);
}

void Editor::onPageSelected(int index)
{
    // An index outside the stack hides every page. The index is kept in the processor so that a
    // reopened window shows the same page.
    for (size_t i = 0; i < design->uiStack.size(); ++i)
        design->uiStack[i]->setVisible(static_cast<int>(i) == index);
    processor.currentPageIndex = index;
}

void Editor::parameterChanged(const juce::String& parameterID, float newValue)
{
    parametersMoved.store(true);
    // The cast truncates: 2.7 becomes 2. initParameterGroups rounds instead, so 2.7 becomes 3
    // there.
    const int value = static_cast<int>(newValue);
    for (auto* group : parameterGroups)
    {
        for (auto& condition : group->conditions)
        {
            if (isParameterNamed(condition.parameterId, parameterID))
            {
                group->takeValue(condition.parameterId, static_cast<float>(value));
                // This break leaves only the condition loop, so every parameter group that depends
                // on the parameter takes the value.
                break;
            }
        }
    }
    for (auto* group : mutableGroups)
    {
        if (isParameterNamed(group->parameterId, parameterID))
        {
            group->currentValue = value;
            group->needsUpdate = true;
            // This break leaves the group loop, so only the first mutable group that follows this
            // parameter is updated.
            break;
        }
    }
}

void Editor::initParameterGroups()
{
    auto& tree = processor.getValueTreeState();
    // Reads the raw value rounded to the nearest integer. A parameter the tree does not know
    // counts as 0.
    const auto currentValue = [&tree, this](int id)
    {
        if (auto* value = tree.getRawParameterValue(parameterName(id)))
            return static_cast<int>(std::lround(value->load()));
        return 0;
    };
    for (auto* group : parameterGroups)
    {
        for (auto& condition : group->conditions)
            condition.currentValue = currentValue(condition.parameterId);
        group->needsUpdate = true;
    }
    for (auto* group : mutableGroups)
    {
        group->currentValue = currentValue(group->parameterId);
        group->needsUpdate = true;
    }
    updateAllParameterGroups();
}

void Editor::updateParameters()
{
    // Only containers flagged needsUpdate are redrawn; the others are left alone.
    for (auto& entry : controls)
        if (entry.second->needsUpdate)
            entry.second->update();
}

void Editor::updateAllParameterGroups()
{
    for (auto* group : parameterGroups)
    {
        if (!group->needsUpdate)
            continue;
        // A disabled group greys its controls instead of hiding them.
        const bool enabled = group->isEnabled();
        for (int id : group->controls)
            if (auto* control = getControl(id))
                control->setIsGrey(!enabled);
        group->needsUpdate = false;
    }
    for (auto* group : mutableGroups)
    {
        if (!group->needsUpdate)
            continue;
        // All controls are hidden before the visible ones are shown, so a control that is in both
        // lists ends up visible.
        for (int id : group->getAllControls())
            if (auto* control = getControl(id))
                control->setVisible(false);
        for (int id : group->getVisibleControls())
            if (auto* control = getControl(id))
                control->setVisible(true);
        group->needsUpdate = false;
    }
}

// --- window ---

void Editor::paint(juce::Graphics& g)
{
    g.fillAll(Korven::background);
}

void Editor::resized()
{
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    metrics.setCurrentWindowHeight(H);
    CommonLookAndFeel::setCurrentWindowHeight(H); // for pop-up menus, outside the window's tree
    const float hh = metrics.getHeaderHeight();
    const float ps = metrics.getPageSelectorHeight();
    const float kb = metrics.getKeyboardHeight();

    if (auto* header = getHeader())
        header->setBounds(0, 0, static_cast<int>(W), static_cast<int>(hh));
    for (auto* page : design->uiStack)
        page->setBounds(0, static_cast<int>(hh + ps), static_cast<int>(W),
                        static_cast<int>(H - hh - ps - kb));
    if (design->uiStack.size() >= 2)
        pageSelector->setBounds(0, static_cast<int>(hh), static_cast<int>(W), static_cast<int>(ps));

    // The overlays cover everything between the header and the keyboard strip, page selector
    // included: y = 50 and height 450 in the example above.
    const juce::Rectangle<int> overlay(0, juce::roundToInt(hh), juce::roundToInt(W),
                                       juce::roundToInt(H - hh - kb));
    controlEditor->setBounds(overlay);
    if (auto* header = getHeader())
    {
        header->getPresetBrowser().setBounds(overlay);
        header->getAboutOverlay().setBounds(overlay);
    }

    if (initialised)
    {
        processor.storedWidth = W;
        processor.storedHeight = H;
    }
}

void Editor::refresh()
{
    // exchange both takes and clears the flag. A parameter that changes after this line raises it
    // again for the next tick.
    bool moved = parametersMoved.exchange(false);
    auto* header = getHeader();
    if (presetManager != nullptr && presetManager->takeListChange())
    {
        updatePresetsList();
        moved = true;
    }
    if (header != nullptr)
    {
        moved = moved || (presetManager != nullptr && presetManager->hasDisplayChange());
        header->updateUI();
        header->canUndo(processor.getUndoManager().canUndo());
        header->canRedo(processor.getUndoManager().canRedo());
    }
    updateParameters();
    updateAllParameterGroups();
    // The calls come before moved, so they run even when moved is already true. That keeps
    // shownValueSlots and the subclass's displays current on every tick.
    moved = valueSlotsMoved() || moved;
    moved = refreshOwnDisplays() || moved;

    // setRate ignores a rate equal to the current one, so calling it on every moving tick does not
    // reset the pacer's timing.
    if (moved)
    {
        stillTicks = 0;
        pacer.setRate(design->getRefreshRate());
    }
    else if (++stillTicks >= design->getRefreshRate())
    {
        pacer.setRate(kIdleRefreshHz);
    }
}

void Editor::visibilityChanged()
{
    stillTicks = 0;
    // Hidden, the rate is 0 and the pacer calls nothing. Shown again, the window starts at full
    // rate with a fresh still count.
    pacer.setRate(isVisible() ? design->getRefreshRate() : 0);
}

bool Editor::valueSlotsMoved()
{
    const auto* kernel = processor.getKernel();
    if (kernel == nullptr)
        return false;
    bool moved = false;
    std::size_t at = 0;
    for (auto* parameter : processor.getParameters()->parameters)
    {
        if (parameter == nullptr)
            continue;
        const auto index = static_cast<unsigned long>(parameter->index);
        const unsigned long size = kernel->getValueSlotSize(index);
        // Walks the slots in the order watchValueSlots laid them out. The bound on at stops the
        // walk if the kernel now reports more slots than were allocated.
        for (unsigned long k = 0; k < size && at < shownValueSlots.size(); ++k, ++at)
        {
            const float value = kernel->getValueSlot(index, k);
            // Any difference counts; NaN compares unequal, which only costs a refresh at full rate.
            if (!(value == shownValueSlots[at]))
            {
                shownValueSlots[at] = value;
                moved = true;
            }
        }
    }
    return moved;
}
