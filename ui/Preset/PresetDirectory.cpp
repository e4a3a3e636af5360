/*
 * Creates directory entries, marks them as directories, and orders them by type, then by name,
 * using pointer comparisons for sorting.
 */
#include "PresetDirectory.h"

#include <utility>

PresetDirectory::PresetDirectory(juce::String directoryName, DirectoryType kind)
    : PresetObject(std::move(directoryName)), type(kind)
{
    objectType = PresetObject::directoryType;
}

bool PresetDirectory::operator<(const PresetDirectory& other) const
{
    if (type != other.type)
    {
        return type < other.type;
    }
    return name < other.name;
}

bool PresetDirectory::compareDirectories(const PresetDirectory* a, const PresetDirectory* b)
{
    return *a < *b;
}
