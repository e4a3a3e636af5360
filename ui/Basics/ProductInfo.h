#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The facts about the product that this library shows, stores under and sends: filled once by the
// product and handed to the processor and the preset manager, which pass it on to the editor, its
// header and the about panel. Nothing in the library names a product of its own.
struct ProductInfo
{
    // The name hosts list and the header and the about panel show ("Maker Product").
    juce::String name;
    // The maker, as its name appears in messages such as the version check's thread name.
    juce::String maker;
    // "major.minor.patch": what hosts see, what the window shows and what the version service's
    // answer is compared with.
    juce::String version;
    // The product's key at the maker's version service and on its install page.
    std::string identifier;
    // The maker's web site: the maker's logo and the about panel link to it, and the version
    // service and the install page live there.
    juce::String website;
    // Where the product's files live: <makerFolder>/<productFolder> below the user's documents
    // (user presets), the system's shared presets and the per-user settings folder; the settings
    // file is named after productFolder. Users' files are already there, so these never change.
    juce::String makerFolder;
    juce::String productFolder;
};
