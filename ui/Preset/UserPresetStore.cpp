#include "UserPresetStore.h"

#include "PresetDirectory.h"
#include "PresetFileName.h"

#include <utility>

namespace
{
const juce::String presetsSubfolder{"Presets"};

juce::String upperNameOf(const juce::File& file)
{
    return PresetFileName::toPresetName(file.getFileNameWithoutExtension()).toUpperCase();
}
} // namespace

UserPresetStore::UserPresetStore(ProductInfo productInfo, std::string fileExtension)
    : product(std::move(productInfo)), extension(std::move(fileExtension))
{
}

juce::File UserPresetStore::getFolder(const juce::String& sub) const
{
    juce::File folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                            .getChildFile(product.makerFolder)
                            .getChildFile(product.productFolder);
    if (sub.isNotEmpty())
    {
        folder = folder.getChildFile(sub);
    }
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
    {
        return {};
    }
    return folder.isDirectory() ? folder : juce::File();
}

juce::File UserPresetStore::getPresetsFolder() const
{
    return getFolder(presetsSubfolder);
}

juce::File UserPresetStore::getLegacyFolder() const
{
    // Presets were once saved straight into the product's folder; they are still listed from there.
    return getFolder("");
}

juce::String UserPresetStore::wildcard() const
{
    return "*." + juce::String(extension);
}

bool UserPresetStore::scan(const std::function<bool(const Entry&)>& accept) const
{
    const juce::File folder = getPresetsFolder();
    if (folder == juce::File())
    {
        return false;
    }
    juce::StringArray acceptedNames;
    auto offerFolder = [&](const juce::File& dir, bool skipAcceptedNames)
    {
        auto files =
            dir.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false, wildcard());
        files.sort(); // a stable order for names that differ only in case
        for (const auto& presetFile : files)
        {
            Entry entry{presetFile, upperNameOf(presetFile)};
            if (skipAcceptedNames && acceptedNames.contains(entry.name))
            {
                continue;
            }
            if (accept(entry))
            {
                acceptedNames.add(entry.name);
            }
        }
    };
    offerFolder(folder, false);
    if (const juce::File legacyFolder = getLegacyFolder(); legacyFolder != juce::File())
    {
        offerFolder(legacyFolder, true);
    }
    return true;
}

bool UserPresetStore::isValidName(const juce::String& presetName)
{
    if (presetName.trim().isEmpty() || presetName.startsWithChar('.'))
    {
        return false;
    }
    for (auto it = presetName.getCharPointer(); !it.isEmpty(); ++it)
    {
        const juce::juce_wchar c = *it;
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
        {
            return false;
        }
    }
    return true;
}

juce::Result UserPresetStore::checkName(const juce::String& presetName)
{
    if (isValidName(presetName))
    {
        return juce::Result::ok();
    }
    return juce::Result::fail(presetName.trim().isEmpty()
                                  ? "Please enter a name."
                                  : "A name cannot start with \".\" or hold /, \\ or control characters.");
}

juce::File UserPresetStore::fileFor(const juce::String& presetName,
                                    const juce::String& existingFileName) const
{
    if (!isValidName(presetName))
    {
        return {};
    }
    const juce::File folder = getPresetsFolder();
    if (folder == juce::File())
    {
        return {};
    }
    // The catalogue's names are upper case and file systems here compare names case-sensitively:
    // a preset already saved keeps its own file name. A new one is named so that every system
    // accepts the file.
    const juce::String fileName = existingFileName.isNotEmpty() ? existingFileName
                                                                : PresetFileName::fromPresetName(presetName) +
                                                                      "." + juce::String(extension);

    // Joined by hand: getChildFile would treat a name starting with "~" as a home folder.
    const juce::File target(folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    if (target.getParentDirectory() != folder || target.getFileName() != fileName)
    {
        return {};
    }
    return target;
}

juce::Result UserPresetStore::write(const juce::XmlElement& document, const juce::File& target,
                                    const juce::String& presetName) const
{
    // Written in full to a hidden file beside the target (scans skip hidden files) and only then
    // moved over it: a write that fails part way leaves the old file, or no file, as it was.
    {
        const juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out(temporary.getFile());
            if (out.openedOk())
            {
                document.writeTo(out);
                out.flush();
            }
            if (!out.openedOk() || out.getStatus().failed())
            {
                return juce::Result::fail("Could not write the preset: " + out.getStatus().getErrorMessage());
            }
        }
        if (!temporary.overwriteTargetFileWithTemporary())
        {
            return juce::Result::fail("Could not write the preset file " + target.getFileName() + ".");
        }
    }
    // Only now that the new copy is complete is the one in the older folder given up.
    removeFromLegacyFolder(presetName);
    return juce::Result::ok();
}

juce::Result UserPresetStore::remove(const juce::File& file, const juce::String& presetName) const
{
    const juce::File folder = getPresetsFolder();
    if (folder == juce::File() || file.getParentDirectory() != folder)
    {
        return juce::Result::fail("Only presets in the user presets folder can be deleted.");
    }
    if (!file.existsAsFile())
    {
        return juce::Result::fail("The preset file " + file.getFileName() + " is gone.");
    }
    if (!file.deleteFile())
    {
        return juce::Result::fail("Could not delete the preset file " + file.getFileName() + ".");
    }
    removeFromLegacyFolder(presetName);
    return juce::Result::ok();
}

void UserPresetStore::removeFromLegacyFolder(const juce::String& presetName) const
{
    const juce::File legacyFolder = getLegacyFolder();
    if (legacyFolder == juce::File())
    {
        return;
    }
    const juce::String upperName = presetName.toUpperCase();
    for (const auto& legacyFile : legacyFolder.findChildFiles(
             juce::File::findFiles | juce::File::ignoreHiddenFiles, false, wildcard()))
    {
        if (upperNameOf(legacyFile) == upperName)
        {
            legacyFile.deleteFile();
        }
    }
}

juce::String UserPresetStore::favoritesText(const std::vector<Preset*>& presets)
{
    juce::String text;
    for (const Preset* p : presets)
    {
        if (p->isFavorite)
        {
            text << (p->directory != nullptr ? p->directory->name : juce::String()) << "/" << p->name << "\n";
        }
    }
    return text;
}

void UserPresetStore::applyFavorites(const juce::String& text, const std::vector<Preset*>& presets)
{
    std::vector<std::pair<juce::String, juce::String>> favorites;
    // No quote characters: a preset name may hold '"', and a quote would join that line with the
    // ones after it. Names never hold "/" or line breaks (isValidName).
    for (const auto& line : juce::StringArray::fromTokens(text, "\n", ""))
    {
        const auto tokens = juce::StringArray::fromTokens(line, "/", "");
        if (tokens.size() == 2)
        {
            favorites.emplace_back(tokens[0], tokens[1]);
        }
    }

    for (Preset* p : presets)
    {
        p->setIsFavorite(false);
    }
    for (Preset* p : presets)
    {
        const juce::String directoryName = p->directory != nullptr ? p->directory->name : juce::String();
        for (const auto& [favoriteDirectory, favoriteName] : favorites)
        {
            if (p->name == favoriteName && directoryName == favoriteDirectory)
            {
                p->setIsFavorite(true);
                break;
            }
        }
    }
}

juce::PropertiesFile::Options UserPresetStore::getSettingsFileOptions(const ProductInfo& productInfo)
{
    juce::PropertiesFile::Options options;
    options.applicationName = productInfo.productFolder;
    options.filenameSuffix = ".settings";
    const auto folder = productInfo.makerFolder + "/" + productInfo.productFolder;
#if JUCE_LINUX || JUCE_BSD
    // PropertiesFile puts the folder under the home folder on Linux: ~/.config/<maker>/<product>.
    options.folderName = ".config/" + folder;
#else
    options.folderName = folder;
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    return options;
}
