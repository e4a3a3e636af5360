/*
 * Runs the header bar: the logo buttons, the version label with its update notice, the preset bar
 * with previous, name and next, and randomize, undo and redo. Clicks become delegate calls, while
 * the preset browser and about overlay it owns are toggled so that at most one of them shows. The
 * browser reports back here, and each event is forwarded to the delegate while the shown preset
 * name is kept in step with presetDisplay. An UpdateChecker started in the constructor reveals the
 * new-version button when its answer arrives.
 */
#include "PluginHeader.h"

#include "LookAndFeel/CommonLookAndFeel.h"
#include "LookAndFeel/Korven.h"
#include "Preset/Preset.h"
#include "Preset/PresetDisplay.h"
#include "UI/Controls/Icons/IconPath.h"

#include <algorithm>
#include <cstdlib>

juce::URL PluginHeader::installPage(const std::string& identifier, const juce::String& server)
{
    // The product identifier is appended, unescaped, as the products query value after the
    // server's install path.
    return juce::URL(server + "/install/?products=" + juce::String(identifier));
}

juce::Image PluginHeader::drawImage(const juce::Path& path, int size, float thickness)
{
    // Strokes the path in white on a transparent square. The stroke scales with the size so icons
    // keep their proportions: size 100 and thickness 1.5 give a 5-pixel stroke.
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.strokePath(path, juce::PathStrokeType(static_cast<float>(size) / 30.0f * thickness));
    return image;
}

PluginHeader::PluginHeader(juce::XmlElement* appLogo, juce::Image small, juce::Image transparentLogo,
                           juce::XmlElement* korvenLogo, std::vector<juce::String> categories,
                           bool showPresetPackInfo, ProductInfo productInfo, juce::String versionServer)
    : smallLogo(std::move(small)), product(std::move(productInfo)),
      site(versionServer.isNotEmpty() ? std::move(versionServer) : product.website)
{
    if (korvenLogo != nullptr)
        korvenLogoDrawable = juce::Drawable::createFromSVG(*korvenLogo);
    korvenLogoButton.setImages(korvenLogoDrawable.get());
    korvenLogoButton.setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);

    if (appLogo != nullptr)
        appLogoDrawable = juce::Drawable::createFromSVG(*appLogo);
    // The SVG product logo is used when it parses; otherwise the small bitmap logo is shown, and
    // getAppLogoButton returns whichever of the two is in use.
    if (appLogoDrawable != nullptr)
    {
        appLogoButton.setImages(appLogoDrawable.get());
        appLogoButton.setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible(appLogoButton);
    }
    else
    {
        // Each image shows at full opacity normally, 0.9 under the mouse and 0.6 when pressed.
        appImageButton.setImages(false, true, true, smallLogo, 1.0f, {}, smallLogo, 0.9f, {}, smallLogo, 0.6f,
                                 {});
        addAndMakeVisible(appImageButton);
    }

    DicePath dice;
    UndoPath undo;
    const auto diceImage = drawImage(dice.path(0, 0, 100, 100), 100, 1.0f);
    const auto undoPath = undo.path(0, 0, 100, 100);
    const auto undoImage = drawImage(undoPath, 100, 1.5f);
    // Redo is undo mirrored about the vertical centre line.
    juce::Path redoPath(undoPath);
    // Each x becomes 100 - x inside the 100-unit icon box.
    redoPath.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated(100.0f, 0.0f));
    const auto mirrored = drawImage(redoPath, 100, 1.5f);
    randomizeButton.setImages(true, true, true, diceImage, 1.0f, {}, diceImage, 0.9f, {}, diceImage, 0.6f,
                              {});
    undoButton.setImages(true, true, true, undoImage, 1.0f, {}, undoImage, 0.9f, {}, undoImage, 0.6f, {});
    redoButton.setImages(true, true, true, mirrored, 1.0f, {}, mirrored, 0.9f, {}, mirrored, 0.6f, {});

    addAndMakeVisible(versionButton);
    addAndMakeVisible(korvenLogoButton);
    // The new-version button starts hidden, in the same bounds as the version label, until the
    // checker reports an update.
    addChildComponent(newVersionButton);
    addAndMakeVisible(randomizeButton);
    addAndMakeVisible(undoButton);
    addAndMakeVisible(redoButton);
    undoButton.setEnabled(false);
    redoButton.setEnabled(false);
    addAndMakeVisible(presetBar);
    // The arrows and the name are children of presetBar, so the bounds resized gives them are
    // relative to the bar.
    presetBar.addAndMakeVisible(previousButton);
    presetBar.addAndMakeVisible(presetNameButton);
    presetBar.addAndMakeVisible(nextButton);

    presetBrowser = std::make_unique<PresetBrowser>(categories, showPresetPackInfo);
    presetBrowser->setDelegate(this);
    aboutOverlay = std::make_unique<AboutOverlay>(appLogo, transparentLogo, product);

    versionButton.setButtonText(product.name + "  v" + product.version);
    versionButton.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    versionButton.setColour(juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
    versionButton.setColour(juce::TextButton::buttonOnColourId, Korven::background);

    newVersionButton.setButtonText("NEW VERSION AVAILABLE!");
    newVersionButton.setColour(juce::TextButton::buttonColourId, Korven::red);
    newVersionButton.setColour(juce::TextButton::textColourOnId, Korven::red);
    newVersionButton.setColour(juce::TextButton::buttonOnColourId, Korven::background);

    presetNameButton.setColour(juce::TextButton::buttonColourId, Korven::background);
    presetNameButton.setColour(juce::TextButton::textColourOnId, juce::Colours::grey);
    presetNameButton.setColour(juce::TextButton::buttonOnColourId, Korven::background);
    presetName = "DEFAULT";
    presetNameButton.setButtonText(presetName);

    for (auto* button : {&versionButton, &newVersionButton, &presetNameButton})
        button->setLookAndFeel(&look);

    // The arrows step from the preset currently displayed and do nothing until presetDisplay is
    // set.
    previousButton.onClick = [this]
    {
        if (presetDisplay != nullptr)
            presetBrowser->previousPreset(presetDisplay->getDisplayedPreset());
    };
    nextButton.onClick = [this]
    {
        if (presetDisplay != nullptr)
            presetBrowser->nextPreset(presetDisplay->getDisplayedPreset());
    };
    presetNameButton.onClick = [this] { onPresetClick(); };
    appLogoButton.onClick = [this] { onLogoClick(); };
    appImageButton.onClick = [this] { onLogoClick(); };
    versionButton.onClick = [this] { onLogoClick(); };
    // The maker's logo and the update notice both open pages on the product's website, the latter
    // its install page for this product.
    korvenLogoButton.onClick = [this] { juce::URL(product.website).launchInDefaultBrowser(); };
    newVersionButton.onClick = [this]
    { installPage(product.identifier, product.website).launchInDefaultBrowser(); };
    randomizeButton.onClick = [this] { onRandomizeClick(); };
    undoButton.onClick = [this] { onUndoClick(); };
    redoButton.onClick = [this] { onRedoClick(); };

    // The checker is a member: it is destroyed, and its answer dropped, before the header.
    versionCheck = std::make_unique<UpdateChecker>(
        product, site, [this](bool available) { showNewVersionButton(available); });
}

PluginHeader::~PluginHeader()
{
    // The checker goes first, so no answer can reach showNewVersionButton while the members are
    // torn down; then the look-and-feel is detached from the three buttons that use it.
    versionCheck.reset();
    for (auto* button : {&versionButton, &newVersionButton, &presetNameButton})
        button->setLookAndFeel(nullptr);
}

bool PluginHeader::isVersionCheckFinished() const
{
    // With no checker, the check counts as finished.
    return versionCheck == nullptr || versionCheck->isFinished();
}

juce::Button& PluginHeader::getAppLogoButton()
{
    if (appLogoDrawable != nullptr)
        return appLogoButton;
    return appImageButton;
}

void PluginHeader::setPresets(std::vector<Preset*> list)
{
    // The header keeps its own copy of the list for the name lookup in onPresetDirectorySelected.
    presetBrowser->setPresets(list);
    presets = std::move(list);
}

void PluginHeader::setDirectories(std::vector<PresetDirectory*> list)
{
    presetBrowser->setDirectories(std::move(list));
}

void PluginHeader::selectPreset(Preset* preset)
{
    // The shown name comes from presetDisplay's current preset, not from the argument. It is blank
    // when there is no current preset and is left unchanged while presetDisplay is unset.
    presetBrowser->setSelectedPreset(preset);
    if (presetDisplay != nullptr)
    {
        presetName = presetDisplay->getCurrentPreset() != nullptr ? presetDisplay->getCurrentPreset()->name
                                                                  : juce::String();
        checkPresetName();
    }
}

void PluginHeader::updatePresetsContent()
{
    presetBrowser->updatePresetsContent();
}

void PluginHeader::updateUI()
{
    // Acts only when presetDisplay is set and takeDisplayChange returns true, and then refreshes
    // the marker only while a current preset exists.
    if (presetDisplay == nullptr || !presetDisplay->takeDisplayChange())
        return;
    if (presetDisplay->getCurrentPreset() != nullptr)
        checkPresetName();
}

void PluginHeader::checkPresetName()
{
    const bool modified = presetDisplay != nullptr && presetDisplay->isModified();
    // A modified preset gets a leading asterisk, so "Pad" becomes "*Pad"; a blank name is never
    // marked.
    presetNameButton.setButtonText(modified && presetName.isNotEmpty() ? "*" + presetName : presetName);
}

void PluginHeader::onPresetClick()
{
    // The about overlay is hidden first so the two never show together. Opening raises the browser
    // and tells the delegate; closing tells no one.
    aboutOverlay->setVisible(false);
    presetBrowser->setVisible(!presetBrowser->isVisible());
    if (presetBrowser->isVisible())
    {
        presetBrowser->toFront(false);
        if (delegate != nullptr)
            delegate->onPresetBrowserOpened();
    }
}

void PluginHeader::onLogoClick()
{
    // Mirrors onPresetClick for the about overlay, without a delegate call.
    presetBrowser->setVisible(false);
    aboutOverlay->setVisible(!aboutOverlay->isVisible());
    if (aboutOverlay->isVisible())
        aboutOverlay->toFront(false);
}

void PluginHeader::onRandomizeClick()
{
    if (delegate != nullptr)
        delegate->onRandomize();
}

void PluginHeader::onUndoClick()
{
    if (delegate != nullptr)
        delegate->onUndo();
}

void PluginHeader::onRedoClick()
{
    if (delegate != nullptr)
        delegate->onRedo();
}

void PluginHeader::onPresetDirectorySelected(PresetDirectory* directory)
{
    // The delegate handles the directory change first. The displayed preset is then reselected in
    // the browser if a preset of the same name is in the list last passed to setPresets.
    if (delegate != nullptr)
        delegate->onPresetDirectorySelected(directory);
    if (presetDisplay == nullptr || presetDisplay->getDisplayedPreset() == nullptr)
        return;
    const auto& name = presetDisplay->getDisplayedPreset()->name;
    const bool listed = std::any_of(presets.begin(), presets.end(),
                                    [&name](Preset* p) { return p != nullptr && p->name == name; });
    if (listed)
        presetBrowser->setSelectedPreset(presetDisplay->getDisplayedPreset());
}

void PluginHeader::onPresetSelected(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetSelected(preset);
}

juce::Result PluginHeader::onSavePreset()
{
    // Without a delegate nothing is saved, yet success is reported.
    if (delegate == nullptr)
        return juce::Result::ok();
    // Without a current preset the shown name may be one that was deleted: saving under it would
    // bring it back unasked.
    if (presetDisplay == nullptr || presetDisplay->getCurrentPreset() == nullptr)
        return juce::Result::fail("No preset to overwrite: use SAVE AS... to name one.");
    return delegate->savePreset(presetDisplay->getCurrentPreset());
}

juce::Result PluginHeader::onSavePresetAs(juce::String name, std::vector<juce::String> categories)
{
    // The shown name changes only once the save succeeded (selectPreset).
    if (delegate != nullptr)
        return delegate->savePresetAs(name, categories);
    // Without a delegate, ok is returned and nothing is saved.
    return juce::Result::ok();
}

void PluginHeader::onDeletePreset()
{
    // Deleting needs both a delegate and a current preset; otherwise the request is dropped.
    if (delegate != nullptr && presetDisplay != nullptr && presetDisplay->getCurrentPreset() != nullptr)
        delegate->deletePreset(presetDisplay->getCurrentPreset());
}

void PluginHeader::onSelectedCategoriesChanged(std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->onSelectedCategoriesChanged(categories);
}

void PluginHeader::onSearchStringChanged(juce::String text)
{
    if (delegate != nullptr)
        delegate->onSearchStringChanged(text);
}

void PluginHeader::onPresetFav(Preset* preset)
{
    if (delegate != nullptr)
        delegate->onPresetFav(preset);
}

void PluginHeader::resized()
{
    // Margins come from UIMetrics, and s is the side of every square icon. With width 1000, height
    // 50 and margins 10 and 5, x is 10, y is 5, w is 980 and s is 40.
    const auto& metrics = UIMetrics::of(this);
    const float hmf = metrics.getHorizontalMargin();
    const int hm = static_cast<int>(hmf);
    const int vm = static_cast<int>(metrics.getVerticalMargin());
    const auto local = getLocalBounds();
    const int x = local.getX() + hm;
    const int y = local.getY() + vm;
    const int w = std::max(local.getWidth() - 2 * hm, 0);
    const int s = std::max(local.getHeight() - 2 * vm, 0);

    const int logoX = static_cast<int>(static_cast<float>(x) + 2.0f * hmf);
    appLogoButton.setBounds(logoX, y, s, s);
    appImageButton.setBounds(logoX, y, s, s);
    korvenLogoButton.setBounds(w - x - s, y, s, s);

    // The preset bar takes a quarter of w and is centred: in the example q is 245 and barX is 377.
    // The arrows are 60% of s, so a is 24.
    const int q = w / 4;
    const int barX = x + (w - q) / 2;
    presetBar.setBounds(barX, y, q, s);
    const int a = static_cast<int>(0.6f * static_cast<float>(s));
    previousButton.setBounds(0, y + (s - a) / 2, a, a);
    nextButton.setBounds(q - a, y + (s - a) / 2, a, a);
    const int left = previousButton.getRight() + 2;
    const int right = nextButton.getX() - 4;
    // min and abs keep the name's width from going negative when the bar is narrower than both
    // arrows together.
    presetNameButton.setBounds(std::min(left, right), 0, std::abs(right - left), s);

    // The version label runs from just past the logo to 4 pixels before the bar, which is x 74 and
    // width 299 in the example; the update notice covers the same rectangle.
    const int versionX = static_cast<int>(static_cast<float>(x) + 2.0f * hmf + static_cast<float>(s) + 4.0f);
    versionButton.setBounds(versionX, y, barX - versionX - 4, s);
    newVersionButton.setBounds(versionButton.getBounds());

    // Randomize starts one arrow width past the bar, at 646 in the example. Undo follows after the
    // same gap at 710, and redo sits flush against it at 750.
    randomizeButton.setBounds(barX + q + a, y, s, s);
    undoButton.setBounds(randomizeButton.getRight() + a, y, s, s);
    redoButton.setBounds(undoButton.getRight(), y, s, s);
}
