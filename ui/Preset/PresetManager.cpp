/*
 * Builds and keeps the preset catalogue: ownedPresets and ownedDirectories hold the objects, while
 * presets and directories are the listed, sorted pointer views over them. init must run once after
 * construction: it gathers factory presets from the built-in archive or the resources folder,
 * sorts them, puts the default preset first, scans the user presets and may load the startup
 * preset. Loading goes through buildState, which reads and parses a preset before setPreset
 * touches the delegate's tree state. currentPreset, displayedPreset, modified and displayChanged
 * record what the header shows. Saving and deleting go through the user preset store and then
 * rescan the user presets.
 */
#include "PresetManager.h"

#include "FontData.h"
#include "PresetFileName.h"
#include "XmlLimits.h"

#include <algorithm>
#include <utility>

namespace
{
const juce::String packInfoFileName{"packInfo.plist"};
const juce::String packImageFileName{"packImage.png"};
// Name under which addStateProperties records the current preset's directory, and under which
// restoreStateProperties looks it up.
const juce::Identifier presetDirectoryAttribute{"PresetDirectory"};

// The text after the first "/", or the whole text when there is none.
juce::String afterFirstSlash(const juce::String& text)
{
    // Only the first slash is removed: "Presets/BASS" gives "BASS", "A/B/C" gives "B/C", and
    // "BASS" stays as it is.
    return text.containsChar('/') ? text.fromFirstOccurrenceOf("/", false, false) : text;
}

// A document the loader accepts as a preset: it parses and its root has a child element.
bool isPresetDocument(juce::XmlDocument& doc)
{
    const auto root = doc.getDocumentElement();
    if (root == nullptr)
    {
        return false;
    }
    // Text nodes such as whitespace do not count; only an element child makes the document a
    // preset. A parse failure or an empty root makes buildState return no state.
    for (auto* child : root->getChildIterator())
    {
        if (!child->isTextElement())
        {
            return true;
        }
    }
    return false;
}

} // namespace

PresetManager::PresetManager(ProductInfo productInfo)
    : parser(std::make_unique<PresetParser>()), product(std::move(productInfo)), store(product, extension)
{
    // Every constructor creates the three built-in views, so they exist before init adds factory
    // folders.
    createViews();
}

PresetManager::PresetManager(std::string fileExtension, std::string startupPreset,
                             std::unique_ptr<PresetParser> presetParser, ProductInfo productInfo)
    : parser(presetParser != nullptr ? std::move(presetParser) : std::make_unique<PresetParser>()),
      factorySource(FactorySource::Folder), extension(std::move(fileExtension)),
      startupPresetName(std::move(startupPreset)), product(std::move(productInfo)), store(product, extension)
{
    createViews();
}

PresetManager::PresetManager(std::string fileExtension, PresetsBinData archiveBinData,
                             std::string startupPreset, std::unique_ptr<PresetParser> presetParser,
                             ProductInfo productInfo)
    : parser(presetParser != nullptr ? std::move(presetParser) : std::make_unique<PresetParser>()),
      factorySource(FactorySource::Archive), extension(std::move(fileExtension)),
      startupPresetName(std::move(startupPreset)), archiveData(archiveBinData.data),
      archiveSize(archiveBinData.size), product(std::move(productInfo)), store(product, extension)
{
    createViews();
}

PresetManager::~PresetManager() = default;

void PresetManager::createViews()
{
    // The views are created as ALL, FAVOURITES, USER; sortPresetsAfterRetrieving later orders all
    // directories by type. The USER directory is kept in userDirectory for its count and for new
    // user presets.
    addDirectory(std::make_unique<PresetDirectory>("ALL", PresetDirectory::All));
    addDirectory(std::make_unique<PresetDirectory>("FAVOURITES", PresetDirectory::Favourites));
    userDirectory = addDirectory(std::make_unique<PresetDirectory>("USER", PresetDirectory::User));
}

Preset* PresetManager::addPreset(std::unique_ptr<Preset> preset)
{
    // The vector owns the preset, and the returned pointer stays valid while the manager lives,
    // because reallocation moves only the unique_ptrs. The preset is not listed until a caller
    // adds it to presets.
    ownedPresets.push_back(std::move(preset));
    return ownedPresets.back().get();
}

PresetDirectory* PresetManager::addDirectory(std::unique_ptr<PresetDirectory> directory)
{
    // Unlike a preset, a directory is listed in directories as soon as it is added.
    ownedDirectories.push_back(std::move(directory));
    directories.push_back(ownedDirectories.back().get());
    return directories.back();
}

juce::String PresetManager::wildcard() const
{
    return "*." + juce::String(extension);
}

// ---------------------------------------------------------------------------------------------
// Start

void PresetManager::init(PresetManagerDelegate* managerDelegate, DSPKernel* kernel, juce::ValueTree state)
{
    if (initialised)
    {
        // A second call asserts in debug builds and then returns without changing anything.
        jassertfalse; // the catalogue is built once per manager
        return;
    }
    initialised = true;
    delegate = managerDelegate;
    initialState = std::move(state);
    setKernel(kernel);

    if (factorySource == FactorySource::Archive)
    {
        retrieveFactoryPresetsFromBinData();
    }
    else if (factorySource == FactorySource::Folder)
    {
        retrieveFactoryPresetsFromResourcesDir();
    }
    // The sort runs before user presets are scanned: the default preset goes in at index 0 and the
    // factory presets follow in name order, while retrieveUserPresets sorts the user presets in
    // later.
    sortPresetsAfterRetrieving();
    retrieveUserPresets();

    retrieveExtraPresets();
    retrieveExtraUserResources();

    userDirectory->packName = "User Presets";
    userDirectory->packDescription = "Your own amazing presets!";
    userDirectory->packImage = drawUserImage();

    if (!startupPresetName.empty())
    {
        // Looks the name up, upper-cased, among the listed presets and loads it through setPreset;
        // an unknown name leaves no current preset.
        setPreset(juce::String(startupPresetName), true);
    }
}

void PresetManager::retrieveFactoryPresetsFromBinData()
{
    // Without archive data there are no factory presets and no factory directories.
    if (archiveData == nullptr || archiveSize <= 0)
    {
        return;
    }
    // The memory stream does not copy the data (false), so archiveData must outlive the archive;
    // the ZipFile owns the stream and deletes it (true).
    archive = std::make_unique<juce::ZipFile>(
        new juce::MemoryInputStream(archiveData, static_cast<size_t>(archiveSize), false), true);

    const juce::String presetSuffix = "." + juce::String(extension);
    PresetDirectory* current = nullptr;
    uint64_t count = 0;

    // Entries are walked in archive order. Each folder entry opens a directory that takes the
    // presets, pack info and image after it until the next folder entry, so presets must come
    // after their folder. Presets before any folder get a null directory.
    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const juce::String entryName = archive->getEntry(i)->filename;
        // The top-level folder itself does not become a directory.
        if (entryName == "Presets/")
        {
            continue;
        }
        if (entryName.endsWithChar('/'))
        {
            // Closes the count of the folder that came before.
            if (current != nullptr)
            {
                current->presetCount = count;
            }
            // For example, "Presets/Bass/" becomes "PRESETS/BASS" and then "BASS".
            const juce::String folder = afterFirstSlash(entryName.dropLastCharacters(1).toUpperCase());
            current = addDirectory(std::make_unique<PresetDirectory>(folder, PresetDirectory::Factory));
            count = 0;
        }
        else if (entryName.endsWith(presetSuffix))
        {
            presets.push_back(retrievePresetFromZipEntry(i, entryName, current));
            ++count;
        }
        else if (entryName.endsWith(packInfoFileName) && current != nullptr)
        {
            juce::XmlDocument doc(readArchiveEntry(i));
            retrievePackInfo(current, &doc);
        }
        else if (entryName.endsWith(packImageFileName) && current != nullptr)
        {
            std::unique_ptr<juce::InputStream> stream(archive->createStreamForEntry(i));
            if (stream != nullptr)
            {
                current->packImage = juce::ImageFileFormat::loadFrom(*stream);
            }
        }
    }
    // The last folder has no later folder entry to close its count, so it is closed here.
    if (current != nullptr)
    {
        current->presetCount = count;
    }
}

Preset* PresetManager::retrievePresetFromZipEntry(int index, const juce::String& entryName,
                                                  PresetDirectory* directory)
{
    // Plus one for the dot before the extension.
    const int extensionLength = static_cast<int>(extension.size()) + 1;
    // For example, with extension "preset", "Presets/Bass/Deep%3F.preset" becomes
    // "Presets/Bass/Deep%3F", then "Deep%3F" after both slash steps, then "Deep?" once decoded,
    // and finally "DEEP?".
    const juce::String presetName =
        PresetFileName::toPresetName(
            afterFirstSlash(afterFirstSlash(entryName.dropLastCharacters(extensionLength))))
            .toUpperCase();
    std::vector<juce::String> extraTags;
    if (directory != nullptr)
    {
        // The folder name becomes a tag, so the preset is listed under that folder's view as well
        // as ALL.
        extraTags.push_back(directory->name);
    }
    // The entry is read now only for its categories; readArchiveEntry reads it again each time the
    // preset is loaded.
    return addPreset(std::make_unique<Preset>(index, presetName, directory, extraTags,
                                              categoriesFromText(readArchiveEntry(index))));
}

void PresetManager::retrieveFactoryPresetsFromResourcesDir()
{
    // getResourcesDirectory returns an empty File when the folder is missing, which fails this
    // check.
    const juce::File root = getResourcesDirectory("");
    if (!root.isDirectory())
    {
        return;
    }
    // Only the direct subfolders are scanned, and preset files lying in the root itself are not
    // listed. Sorting creates the directories in name order.
    auto folders = root.findChildFiles(juce::File::findDirectories | juce::File::ignoreHiddenFiles, false);
    folders.sort();
    for (const auto& folder : folders)
    {
        auto* directory = addDirectory(
            std::make_unique<PresetDirectory>(folder.getFileName().toUpperCase(), PresetDirectory::Factory));

        auto files =
            folder.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false, wildcard());
        files.sort();
        uint64_t count = 0;
        for (const auto& presetFile : files)
        {
            const auto text = XmlLimits::readFile(presetFile);
            if (!text.has_value())
            {
                continue; // too large or too deeply nested to be a preset: not listed
            }
            // Tags are ALL plus the folder name; the name is the decoded file name, upper-cased.
            presets.push_back(addPreset(std::make_unique<Preset>(
                presetFile,
                PresetFileName::toPresetName(presetFile.getFileNameWithoutExtension()).toUpperCase(),
                directory, std::vector<juce::String>{directory->name}, categoriesFromText(*text))));
            ++count;
        }
        // Counts only the files that were actually listed, not every matching file.
        directory->presetCount = count;

        // Pack info is optional: without it the pack fields stay empty and the type stays Factory.
        if (const auto info = XmlLimits::readFile(folder.getChildFile(packInfoFileName)))
        {
            juce::XmlDocument doc(*info);
            retrievePackInfo(directory, &doc);
        }
        const juce::File image = folder.getChildFile(packImageFileName);
        if (image.existsAsFile())
        {
            directory->packImage = juce::ImageFileFormat::loadFrom(image);
        }
    }
}

void PresetManager::retrievePackInfo(PresetDirectory* directory, juce::XmlDocument* doc)
{
    if (directory == nullptr)
    {
        return;
    }
    PresetPackInfo info = parser->packDataFromPlist(doc);
    directory->packName = info.packName;
    directory->packDescription = info.packDescription;
    // Moved, not copied: JUCE's URL copy copies an empty MemoryBlock with memcpy(nullptr, ...).
    directory->webURL = std::move(info.webURL);
    // Turns the folder into a Pack, which sorts before the plain factory folders.
    if (info.isPack)
    {
        directory->type = PresetDirectory::Pack;
    }
}

void PresetManager::sortPresetsAfterRetrieving()
{
    // Stable sorts keep creation order among entries that compare equal, such as two directories
    // of the same type and name.
    std::stable_sort(directories.begin(), directories.end(), PresetDirectory::compareDirectories);
    std::stable_sort(presets.begin(), presets.end(), Preset::comparePresets);
    // The default preset is created after sorting and put at the front by hand, attached to the
    // ALL directory; later calls to sortCatalogue keep it first because comparePresets puts the
    // default preset before all others.
    auto* defaultPreset =
        addPreset(std::make_unique<Preset>(initialState, findDirectory(PresetDirectory::All)));
    presets.insert(presets.begin(), defaultPreset);
}

void PresetManager::sortCatalogue()
{
    std::stable_sort(presets.begin(), presets.end(), Preset::comparePresets);
}

// ---------------------------------------------------------------------------------------------
// User presets

juce::File PresetManager::getResourcesDirectory(juce::String sub)
{
#if JUCE_MAC
    // A system-wide folder, <base>/<maker>/<product>/Presets[/sub]. A missing folder gives an
    // empty File, not a path that does not exist.
    const juce::File base("/Library/Audio/Presets");
#else
    // Any platform other than macOS uses this base.
    const juce::File base("/usr/share");
#endif
    juce::File folder =
        base.getChildFile(product.makerFolder).getChildFile(product.productFolder).getChildFile("Presets");
    if (sub.isNotEmpty())
    {
        folder = folder.getChildFile(sub);
    }
    return folder.isDirectory() ? folder : juce::File();
}

Preset* PresetManager::findUserPresetByFile(const juce::File& presetFile) const
{
    // Searches ownedPresets, not presets, so it also finds user presets dropped from the list by
    // an earlier scan. Reusing them keeps the pointers held elsewhere valid.
    for (const auto& owned : ownedPresets)
    {
        if (owned->isUser() && owned->file == presetFile)
        {
            return owned.get();
        }
    }
    return nullptr;
}

Preset* PresetManager::createUserPresetFromFile(juce::File presetFile, juce::String presetName)
{
    const auto text = XmlLimits::readFile(presetFile);
    if (!text.has_value())
    {
        // A file refused as too large or too deeply nested gives null, and the scan callback
        // reports the entry as not taken.
        return nullptr;
    }
    auto presetCategories = categoriesFromText(*text);
    // Rescanning a known file updates its name and categories in place instead of creating a
    // second object.
    if (Preset* known = findUserPresetByFile(presetFile))
    {
        known->name = presetName;
        known->categories = std::move(presetCategories);
        return known;
    }
    return addPreset(std::make_unique<Preset>(presetFile, presetName, userDirectory, presetCategories));
}

void PresetManager::retrieveUserPresets()
{
    // The user presets listed before the scan are remembered, so that those missing after it can
    // be cleared.
    std::vector<Preset*> previousUserPresets;
    for (Preset* p : presets)
    {
        if (p->isUser())
        {
            previousUserPresets.push_back(p);
        }
    }
    // Only user presets are dropped from the list; the default and factory presets stay in their
    // order.
    presets.erase(std::remove_if(presets.begin(), presets.end(), [](Preset* p) { return p->isUser(); }),
                  presets.end());

    // A file refused as too large or too deeply nested is left on disk, unlisted.
    const bool folderUsable = store.scan(
        [this](const UserPresetStore::Entry& entry)
        {
            Preset* preset = createUserPresetFromFile(entry.file, entry.name);
            if (preset != nullptr)
            {
                presets.push_back(preset);
            }
            // Tells the store whether this entry was taken into the catalogue.
            return preset != nullptr;
        });
    // Removing entries left the rest in order, so sorting is needed only after a usable scan has
    // added user presets.
    if (folderUsable)
    {
        sortCatalogue();
    }

    // Counts the listed user presets for the USER directory.
    uint64_t userCount = 0;
    for (Preset* p : presets)
    {
        userCount += p->isUser() ? 1 : 0;
    }
    userDirectory->presetCount = userCount;

    // A user preset that is no longer listed stays alive (pointers to it remain valid) but is no
    // longer a favorite, current or displayed.
    for (Preset* p : previousUserPresets)
    {
        if (!isListed(p))
        {
            p->setIsFavorite(false);
            if (currentPreset == p)
            {
                currentPreset = nullptr;
                displayChanged = true;
            }
            if (displayedPreset == p)
            {
                displayedPreset = nullptr;
            }
        }
    }

    // Favorites are applied again through the delegate only after a usable scan, so new or reused
    // user presets get their favorite marks back.
    if (folderUsable && delegate != nullptr)
    {
        delegate->retrieveFavoritePresets();
    }
}

juce::String PresetManager::userFileNameOf(const juce::String& presetName) const
{
    // Preset names are stored upper-case. Returning the existing file name lets a resave under a
    // name that differs only in case reach the same file; a name not yet used gives an empty
    // string.
    const juce::String upperName = presetName.toUpperCase();
    for (const Preset* p : presets)
    {
        if (p->isUser() && p->name == upperName)
        {
            return p->file.getFileName();
        }
    }
    return {};
}

juce::Result PresetManager::savePresetAs(juce::String presetName, std::vector<juce::String> presetCategories)
{
    if (delegate == nullptr)
    {
        return juce::Result::fail("Presets cannot be saved here.");
    }
    if (const auto named = UserPresetStore::checkName(presetName); named.failed())
    {
        return named;
    }
    const juce::File target = store.fileFor(presetName, userFileNameOf(presetName));
    // An empty File from the store means the user presets folder cannot be used.
    if (target == juce::File())
    {
        return juce::Result::fail("The user presets folder cannot be used.");
    }
    // The document holds the delegate's current tree state and parameters, together with the given
    // categories.
    const auto document = parser->presetFromValueTree(delegate->getCurrentTreeState(),
                                                      delegate->getParameters(), presetCategories);
    if (const auto written = store.write(*document, target, presetName); written.failed())
    {
        return written;
    }
    // Rescans so that the written file is listed, or updated if it was already known, before it is
    // looked up below.
    retrieveUserPresets();

    // What was just written is exactly the state in force: the saved preset is now the current
    // one, unmodified. Nothing is loaded, so the sound and the undo history stay as they are.
    if (Preset* saved = findUserPresetByFile(target); saved != nullptr && isListed(saved))
    {
        currentPreset = saved;
        displayedPreset = saved;
        modified = false;
        displayChanged = true;
    }
    return juce::Result::ok();
}

bool PresetManager::deletePreset(Preset* preset)
{
    // Only listed user presets can be deleted; a failed removal returns false and changes nothing.
    if (preset == nullptr || !isListed(preset) || !preset->isUser() ||
        store.remove(preset->file, preset->name).failed())
    {
        return false;
    }
    retrieveUserPresets();
    // After a deletion nothing is current or displayed, whichever preset was.
    currentPreset = nullptr;
    displayedPreset = nullptr;
    displayChanged = true;
    // The favorites text is built from the listed presets, so the saved favorites no longer
    // include the deleted preset.
    saveFavoritePresets();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool PresetManager::isListed(const Preset* preset) const
{
    // Compares pointers: a preset still owned but dropped from the list counts as not listed.
    return std::find(presets.begin(), presets.end(), preset) != presets.end();
}

PresetDirectory* PresetManager::findDirectory(PresetDirectory::DirectoryType type) const
{
    // Returns the first directory of that type, in the order of directories.
    for (PresetDirectory* d : directories)
    {
        if (d->type == type)
        {
            return d;
        }
    }
    return nullptr;
}

juce::String PresetManager::readArchiveEntry(int index)
{
    // Gives an empty string for a missing archive, a bad index, a null stream, an entry that is
    // too large or text that is not safe to parse. buildState then rejects the empty text because
    // it has no document element.
    if (archive == nullptr || index < 0 || index >= archive->getNumEntries())
    {
        return {};
    }
    std::unique_ptr<juce::InputStream> stream(archive->createStreamForEntry(index));
    // The size is checked before reading, so an oversized entry is never read into memory.
    if (stream == nullptr || stream->getTotalLength() > XmlLimits::maximumFileSize)
    {
        return {};
    }
    auto text = stream->readEntireStreamAsString();
    return XmlLimits::isSafeToParse(text) ? text : juce::String();
}

std::vector<juce::String> PresetManager::categoriesFromText(const juce::String& text)
{
    juce::XmlDocument doc(text);
    return parser->categoriesFromPreset(&doc);
}

std::optional<PresetStateAndExtra> PresetManager::buildState(Preset* preset)
{
    juce::String text;
    switch (preset->source)
    {
    case PresetSource::Default:
        // The stored default state is copied, so the loaded state can be changed without touching
        // initialState; there is no extra data.
        return PresetStateAndExtra{initialState.createCopy(), {}};
    case PresetSource::User:
    case PresetSource::FactoryFile:
        if (auto fileText = XmlLimits::readFile(preset->file))
        {
            text = *fileText;
            break;
        }
        // An unreadable user or factory file gives no state.
        return std::nullopt;
    case PresetSource::BundledArchive:
        text = readArchiveEntry(preset->zipIndex);
        break;
    }

    juce::XmlDocument doc(text);
    // Empty text has no document element, so a missing or refused archive entry ends here too.
    if (!isPresetDocument(doc))
    {
        return std::nullopt;
    }
    return parser->valueTreeFromPreset(initialState, &doc,
                                       delegate != nullptr ? delegate->getParameters() : nullptr);
}

bool PresetManager::setPreset(Preset* preset)
{
    if (preset == nullptr || !isListed(preset))
    {
        return false;
    }
    // Picking the current preset again only changes the displayed preset: nothing is reloaded, the
    // modified flag is kept, and the call returns false.
    if (preset == currentPreset)
    {
        displayedPreset = preset;
        return false;
    }

    // Built before anything changes, so that a preset that cannot be read changes nothing.
    const auto state = buildState(preset);
    if (!state.has_value())
    {
        return false;
    }

    // The tree state is replaced and modified is cleared before onPresetLoaded; currentPreset is
    // set only after that call returns, so during it currentPreset still holds the previous
    // preset.
    displayedPreset = preset;
    if (delegate != nullptr)
    {
        delegate->replaceTreeState(state->first);
    }
    modified = false;
    displayChanged = true;
    onPresetLoaded(preset, *state);
    currentPreset = preset;
    return true;
}

bool PresetManager::setPreset(juce::String presetName, bool load)
{
    const juce::String upperName = presetName.toUpperCase();
    for (Preset* p : presets)
    {
        // Takes the first listed match in list order and returns true even if the load then fails.
        // Without loading, only the two pointers change, and displayChanged is not set.
        if (p->name == upperName)
        {
            if (load)
            {
                setPreset(p);
            }
            else
            {
                currentPreset = p;
                displayedPreset = p;
            }
            return true;
        }
    }
    return false;
}

Preset* PresetManager::findPreset(const juce::String& presetName, const juce::String& directoryName) const
{
    const juce::String upperName = presetName.toUpperCase();
    for (Preset* p : presets)
    {
        // The directory name is compared exactly, not upper-cased; factory directory names are
        // stored upper-case.
        if (p->name == upperName && p->directory != nullptr && p->directory->name == directoryName)
        {
            return p;
        }
    }
    return nullptr;
}

std::vector<Preset*> PresetManager::filterPresets()
{
    // Sorting is put off until a list is asked for, and then runs at most once for each time
    // sortPending is set.
    runPendingSort();
    return query.filter(presets);
}

// ---------------------------------------------------------------------------------------------
// Modified tracking and the pending sort

void PresetManager::parameterHasChanged()
{
    // Any parameter change marks the preset modified; only a load or a save clears the flag.
    modified = true;
    displayChanged = true;
}

void PresetManager::runPendingSort()
{
    if (!sortPending)
    {
        return;
    }
    // The flag is cleared before sorting, so the sort runs once for each request.
    sortPending = false;
    sortCatalogue();
    if (delegate != nullptr)
    {
        delegate->retrieveFavoritePresets();
    }
    // Tells the browser that the list order may have changed.
    listChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Favorites

juce::String PresetManager::getFavoritesText() const
{
    return UserPresetStore::favoritesText(presets);
}

void PresetManager::saveFavoritePresets()
{
    if (delegate != nullptr)
    {
        delegate->saveFavoritePresets(getFavoritesText());
    }
}

void PresetManager::retrieveFavoritePresets(juce::String text)
{
    UserPresetStore::applyFavorites(text, presets);
}

// ---------------------------------------------------------------------------------------------
// Host state

void PresetManager::getExtraStateInformation(juce::ValueTree* state)
{
    parser->getExtraStateInformation(state);
}

void PresetManager::setExtraStateInformation(juce::XmlElement* xml)
{
    parser->setExtraStateInformation(xml);
}

void PresetManager::addStateProperties(juce::ValueTree& state)
{
    getExtraStateInformation(&state);
    // "Default" is written when there is no current preset; the default preset itself is named
    // "DEFAULT".
    state.setProperty("PresetName", currentPreset != nullptr ? currentPreset->name : juce::String("Default"),
                      nullptr);
    state.setProperty("HasPresetBeenModified", modified.load(), nullptr);
    // A user preset may share its name with a factory preset (or be called "Default"): the
    // directory tells them apart when the state is restored.
    if (currentPreset != nullptr && currentPreset->directory != nullptr)
    {
        state.setProperty(presetDirectoryAttribute, currentPreset->directory->name, nullptr);
    }
}

void PresetManager::restoreStateProperties(juce::XmlElement& xml)
{
    setExtraStateInformation(&xml);
    const auto restoredPresetName = xml.getStringAttribute("PresetName");
    // A missing attribute reads as not modified.
    modified = xml.getBoolAttribute("HasPresetBeenModified", false);
    displayChanged = true;
    // Only pointers are set here; restoring never loads a preset.
    if (!xml.hasAttribute(presetDirectoryAttribute))
    {
        // Written before the directory was recorded: the first preset of that name, as then.
        setPreset(restoredPresetName, false);
    }
    else if (Preset* preset =
                 findPreset(restoredPresetName, xml.getStringAttribute(presetDirectoryAttribute)))
    {
        // When no preset matches both the name and the directory, the current and displayed
        // presets stay as they were.
        currentPreset = preset;
        displayedPreset = preset;
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures and settings

juce::Image PresetManager::drawUserImage()
{
    // The picture the browser also shows on the "USER" directory button; cached, so every instance
    // shares one decoded image.
    return juce::ImageCache::getFromMemory(FontData::USER_png, FontData::USER_pngSize);
}
