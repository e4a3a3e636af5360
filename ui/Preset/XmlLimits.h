#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

// Checks XML text before JUCE's reader sees it. That reader recurses once per nested element, so a
// document nested a few thousand levels deep overflows the small stacks some hosts create plug-ins
// on, and takes the host down with it. Preset files are shared between users and state blobs come
// from projects, so neither can be trusted to be ours. Everything this system writes nests at most
// four levels deep and stays far below the size limit.
class XmlLimits
{
public:
    static constexpr int maximumDepth = 32;
    // Presets and pack information files are a few kilobytes; anything this large is not one.
    static constexpr juce::int64 maximumFileSize = 1024 * 1024;

    // Whether elements nest deeper than `depthLimit`. Comments, CDATA sections, processing
    // instructions, the document type and quoted attribute values are skipped, so nothing in them
    // can hide nesting; text outside tags is not looked at.
    static bool nestsTooDeeply(const char* text, std::size_t length, int depthLimit = maximumDepth);
    // Whether text is small and shallow enough to be handed to the XML reader.
    static bool isSafeToParse(const juce::String& text);
    // The text of an XML file, or nothing when the file cannot be read, is larger than
    // maximumFileSize (not read at all then) or nests too deeply.
    static std::optional<juce::String> readFile(const juce::File& file);
};
