/*
 * Finds presets by name among a built-in "Default", the factory archive embedded in the binary,
 * and .bvprs files in the user folder and its parent, then turns one into parameter settings.
 * findPreset opens the archive afresh on each call, scans its entries in archive order and then
 * the sorted user files, and returns the first case-insensitive name match with its text;
 * readPresetFile serves a path directly. applyPreset builds a default parameter tree from the
 * table, rejects text that is not a plist with a dict, lets PresetParser fill the tree, and passes
 * each non-trigger value through ParameterSettings::set, so clamping and warnings match --set.
 */
#include "PresetLookup.h"

#include "BrimvaleFactoryPresets.h"
#include "Preset/PresetFileName.h"
#include "Preset/PresetParser.h"

#include <juce_data_structures/juce_data_structures.h>

namespace BrimvaleRender
{

namespace
{

const juce::String presetExtension{".bvprs"};
const juce::String defaultPresetName{"Default"};

// The memory stream wraps the embedded bytes without keeping its own copy (the false argument),
// and the true argument gives the ZipFile ownership of that stream, so destroying the returned
// archive frees it.
std::unique_ptr<juce::ZipFile> openFactoryArchive()
{
    return std::make_unique<juce::ZipFile>(
        new juce::MemoryInputStream(BrimvaleFactoryPresetData::FactoryPresets_zip,
                                    static_cast<size_t>(BrimvaleFactoryPresetData::FactoryPresets_zipSize),
                                    false),
        true);
}

// Keeps only the part after the last slash, so folders inside the archive don't affect the name,
// then drops the extension by its length; "Drums/Punch.bvprs" becomes "Punch" before toPresetName.
juce::String presetNameOfEntry(const juce::String& entryName)
{
    return PresetFileName::toPresetName(
        entryName.fromLastOccurrenceOf("/", false, false).dropLastCharacters(presetExtension.length()));
}

// Folder entries end with a slash and are skipped even when named like a preset; the extension
// test ignores case, which is why dropping it by length still works for upper-case extensions.
bool isPresetEntry(const juce::String& entryName)
{
    return entryName.endsWithIgnoreCase(presetExtension) && !entryName.endsWithChar('/');
}

juce::File legacyPresetFolder()
{
    return userPresetFolder().getParentDirectory();
}

// Searches only the folder itself, skips hidden files and never creates the folder; a missing one
// gives an empty list. Sorting fixes the order, so among files that map to the same name the first
// in sorted order wins in findPreset.
juce::Array<juce::File> presetFilesIn(const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (folder.isDirectory())
    {
        files = folder.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                      "*" + presetExtension);
        files.sort();
    }
    return files;
}

} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("KORVEN")
        .getChildFile("KORVEN Brimvale")
        .getChildFile("Presets");
}

juce::String presetNameOfFile(const juce::File& file)
{
    return PresetFileName::toPresetName(file.getFileNameWithoutExtension());
}

juce::StringArray factoryPresetNames()
{
    juce::StringArray names;
    auto archive = openFactoryArchive();
    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto entryName = archive->getEntry(i)->filename;
        if (isPresetEntry(entryName))
            names.add(presetNameOfEntry(entryName));
    }
    return names;
}

juce::Array<juce::File> userPresetFiles()
{
    auto files = presetFilesIn(userPresetFolder());
    // Files from the current folder come first, so they win over a same-named file in the older
    // folder.
    files.addArray(presetFilesIn(legacyPresetFolder()));
    return files;
}

std::optional<FoundPreset> readPresetFile(const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "preset file not found: " + file.getFullPathName();
        return std::nullopt;
    }
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
    {
        error = "cannot read preset file " + file.getFullPathName();
        return std::nullopt;
    }
    // The name is taken from the file name, not from the file's contents; the path goes into
    // origin.
    return FoundPreset{presetNameOfFile(file), file.getFullPathName(), stream.readEntireStreamAsString()};
}

std::optional<FoundPreset> findPreset(const juce::String& name, juce::String& error)
{
    const auto wanted = name.trim();
    // Checked before the archive, so a factory or user preset named "Default" is never reached;
    // its empty text makes applyPreset keep the default state.
    if (wanted.equalsIgnoreCase(defaultPresetName))
        return FoundPreset{defaultPresetName, "factory", {}};

    auto archive = openFactoryArchive();
    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto entryName = archive->getEntry(i)->filename;
        // The first matching entry in archive order wins, and any factory preset hides a user
        // preset of the same name.
        if (!isPresetEntry(entryName) || !presetNameOfEntry(entryName).equalsIgnoreCase(wanted))
            continue;
        std::unique_ptr<juce::InputStream> stream(archive->createStreamForEntry(i));
        if (stream == nullptr)
        {
            error = "cannot read the factory preset " + presetNameOfEntry(entryName);
            return std::nullopt;
        }
        return FoundPreset{presetNameOfEntry(entryName), "factory", stream->readEntireStreamAsString()};
    }

    for (const auto& file : userPresetFiles())
    {
        if (presetNameOfFile(file).equalsIgnoreCase(wanted))
        {
            // If this file cannot be read, readPresetFile's error is returned and later files of
            // the same name are not tried.
            auto found = readPresetFile(file, error);
            if (found)
                found->origin = "user";
            return found;
        }
    }

    error = "unknown preset '" + wanted + "' (see --list-presets; user presets are read from " +
            userPresetFolder().getFullPathName() + ")";
    return std::nullopt;
}

bool applyPreset(const FoundPreset& preset, const ParameterTable& table, ParameterSettings& settings,
                 juce::StringArray& warnings, juce::String& error)
{
    const juce::Identifier idProperty{"id"};
    const juce::Identifier valueProperty{"value"};

    // The default state, in the form the plug-in keeps its parameters in, for the parser to fill.
    juce::ValueTree base("Parameters");
    // One PARAM child per engine parameter, holding its canonical name and default value, so a
    // parameter the preset leaves out still ends up with its default.
    for (auto* parameter : table.all())
    {
        juce::ValueTree child("PARAM");
        child.setProperty(idProperty, ParameterTable::name(*parameter), nullptr);
        child.setProperty(valueProperty, parameter->defaultValue, nullptr);
        base.appendChild(child, nullptr);
    }

    if (preset.text.isNotEmpty())
    {
        // The parser quietly keeps the defaults for a document it cannot read; a render asked for
        // a preset, so say so instead.
        juce::XmlDocument check(preset.text);
        const auto root = check.getDocumentElement();
        // Only the root tag and the presence of a dict child are checked here; the contents are
        // left to the parser.
        if (root == nullptr || !root->hasTagName("plist") || root->getChildByName("dict") == nullptr)
        {
            error = "'" + preset.name + "' is not a preset file (an XML property list with a dict)";
            return false;
        }
    }

    PresetParser parser;
    juce::XmlDocument document(preset.text);
    // For "Default" the parser is skipped and the base tree is used unchanged; .first takes the
    // tree from the parser's result pair.
    const auto state = preset.text.isNotEmpty()
                           ? parser.valueTreeFromPreset(base, &document, table.parameterList()).first
                           : base;

    const juce::String source = "preset " + preset.name;
    for (const auto& child : state)
    {
        // Lookup ignores case; ids the table does not know are skipped.
        auto* parameter = table.find(child.getProperty(idProperty).toString());
        if (parameter == nullptr || ParameterTable::isTrigger(*parameter))
            continue;
        const auto value = child.getProperty(valueProperty);
        // The parser leaves preset values as text; the plug-in's store reads them as numbers.
        const double number =
            value.isString() ? value.toString().getDoubleValue() : static_cast<double>(value);
        settings.set(*parameter, number, source, warnings);
    }
    return true;
}

} // namespace BrimvaleRender
