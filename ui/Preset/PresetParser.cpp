/*
 * Converts between plist preset documents and the parameter state tree, and reads pack info. Each
 * reader reaches the dictionary through readDocument, then walks its children in order,
 * remembering the text of the last "key" element so that the next value element applies to it.
 * presetFromValueTree goes the other way: it writes the categories, then the extra-data hook's
 * output, then one key and value per state child. Names are matched against the engine's
 * dspParameters so that modulation destinations and text-saved values can be turned into indices
 * and back.
 */
#include "PresetParser.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterList.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

// The dictionary of a plist: the first child element of the document element, whatever its name.
// Null when the document does not parse or has no such child.
std::unique_ptr<juce::XmlElement> readDocument(juce::XmlDocument* doc, juce::XmlElement*& dict)
{
    // Cleared first so that every early return leaves the caller with a null dictionary, which is
    // what callers test.
    dict = nullptr;
    if (doc == nullptr)
    {
        return nullptr;
    }
    auto root = doc->getDocumentElement();
    if (root != nullptr)
    {
        // Text nodes such as whitespace between tags are skipped, so the first real element is
        // taken whatever its tag.
        for (auto* child : root->getChildIterator())
        {
            if (!child->isTextElement())
            {
                dict = child;
                break;
            }
        }
    }
    // Returned even when no dictionary was found: callers keep it alive while they use dict, which
    // points into it.
    return root;
}

juce::String textOf(const juce::XmlElement& element)
{
    return element.getAllSubText().trim();
}

Parameter* findEngineParameter(ParameterList* list, const juce::String& name)
{
    if (list == nullptr)
    {
        return nullptr;
    }
    const std::string wanted = name.toStdString();
    // Linear search by exact name; the first match wins and null entries are skipped.
    for (Parameter* p : list->dspParameters)
    {
        if (p != nullptr && p->name == wanted)
        {
            return p;
        }
    }
    return nullptr;
}
} // namespace

PresetStateAndExtra PresetParser::valueTreeFromPreset(juce::ValueTree base, juce::XmlDocument* doc,
                                                      ParameterList* list)
{
    // A copy, so the caller's base tree is untouched and any parameter the preset omits keeps its
    // base value.
    PresetStateAndExtra result{base.createCopy(), {}};
    juce::ValueTree& state = result.first;

    juce::XmlElement* dict = nullptr;
    const auto root = readDocument(doc, dict);
    if (dict == nullptr)
    {
        return result;
    }

    // Persists across elements: a value takes the most recent key, and a number seen before any
    // key meets an empty key and is skipped.
    juce::String key;
    for (auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
        {
            continue;
        }
        const juce::String tag = element->getTagName();
        const juce::String text = textOf(*element);

        if (tag == "key")
        {
            key = text;
        }
        else if (tag == "real" || tag == "integer")
        {
            // Only ids already present in the base tree are set; keys with no matching child
            // change nothing.
            auto child = state.getChildWithProperty(idProperty, key);
            if (child.isValid() && key.isNotEmpty() && text.isNotEmpty())
            {
                // Kept as text: the parameter store reads it as a number when it applies it.
                child.setProperty(valueProperty, text, nullptr);
            }
        }
        else if (tag == "string" && text.isNotEmpty())
        {
            // Extra keys are collected even when no engine parameter has that name, and the
            // element is still tried as a parameter below.
            if (std::find(extraStateKeys.begin(), extraStateKeys.end(), key) != extraStateKeys.end())
            {
                result.second[key] = text;
            }

            Parameter* p = findEngineParameter(list, key);
            auto child = state.getChildWithProperty(idProperty, key);
            if (p == nullptr || !child.isValid())
            {
                continue;
            }
            // A modulated parameter stores its destination's name; the value becomes that
            // routing's index, e.g. text equal to routings[2]'s name sets "2". When no name
            // matches, the base value stays.
            if (p->modulations != nullptr)
            {
                const auto& routings = *p->modulations;
                for (std::size_t i = 0; i < routings.size(); ++i)
                {
                    if (juce::String(routings[i].destinationName) == text)
                    {
                        child.setProperty(valueProperty, juce::String(static_cast<int>(i)), nullptr);
                        break;
                    }
                }
            }
            else if (p->hasFlag(SavedAsText))
            {
                // The parameter maps its label back to a number, which is truncated to an int
                // before it is stored as text.
                const float v = p->stringToIntValue(text.toRawUTF8());
                child.setProperty(valueProperty, juce::String(static_cast<int>(v)), nullptr);
            }
        }
    }
    return result;
}

std::vector<juce::String> PresetParser::categoriesFromPreset(juce::XmlDocument* doc)
{
    std::vector<juce::String> categories;
    juce::XmlElement* dict = nullptr;
    const auto root = readDocument(doc, dict);
    if (dict == nullptr)
    {
        return categories;
    }

    juce::String key;
    for (auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
        {
            continue;
        }
        if (element->hasTagName("key"))
        {
            key = textOf(*element);
        }
        else if (element->hasTagName("array") && key == "Categories")
        {
            // Text nodes are skipped; each child element's trimmed text counts whatever its tag,
            // and the case is kept as written.
            for (auto* category : element->getChildIterator())
            {
                const juce::String text = textOf(*category);
                if (!category->isTextElement() && text.isNotEmpty())
                {
                    categories.push_back(text);
                }
            }
            // Only the first "Categories" array is read.
            break;
        }
    }
    return categories;
}

std::unique_ptr<juce::XmlElement> PresetParser::presetFromValueTree(juce::ValueTree state,
                                                                    ParameterList* list,
                                                                    std::vector<juce::String> categories)
{
    auto plist = std::make_unique<juce::XmlElement>("plist");
    plist->setAttribute("version", "1.0");
    auto* dict = plist->createNewChildElement("dict");

    auto addTextElement = [dict](const char* tag, const juce::String& text)
    { dict->createNewChildElement(tag)->addTextElement(text); };

    if (!categories.empty())
    {
        addTextElement("key", "Categories");
        auto* array = dict->createNewChildElement("array");
        for (const auto& category : categories)
        {
            // Written in lower case, and categoriesFromPreset keeps the case it finds, so a saved
            // preset reads its categories back in lower case.
            array->createNewChildElement("string")->addTextElement(category.toLowerCase());
        }
    }

    // The hook's elements go after the categories and before every parameter.
    writeExtraPresetData(dict);

    for (const auto& child : state)
    {
        const juce::String name = child.getProperty(idProperty).toString();
        if (name.isEmpty())
        {
            continue;
        }
        // Read as a float. A modulated parameter's value is used as an index only when it is in
        // [0, size): with 3 routings, 2.0 writes routings[2]'s name, while 3.0 falls through and
        // is written as a real.
        const float value = static_cast<float>(child.getProperty(valueProperty));
        Parameter* p = findEngineParameter(list, name);

        addTextElement("key", name);
        if (p != nullptr && p->modulations != nullptr && value >= 0.0f &&
            static_cast<std::size_t>(value) < p->modulations->size())
        {
            addTextElement("string", (*p->modulations)[static_cast<std::size_t>(value)].destinationName);
        }
        else if (p != nullptr && p->modulations == nullptr && p->hasFlag(SavedAsText))
        {
            // The value is truncated to an int first, matching the reader, which stores an int for
            // text-saved parameters.
            addTextElement("string", p->stringFromValue(static_cast<float>(static_cast<int>(value))));
        }
        else
        {
            // juce::String(float) writes six significant digits in general notation (127, -22.931).
            addTextElement("real", juce::String(value));
        }
    }
    return plist;
}

void PresetParser::writeExtraPresetData(juce::XmlElement*) {}

PresetPackInfo PresetParser::packDataFromPlist(juce::XmlDocument* doc)
{
    PresetPackInfo info;
    juce::XmlElement* dict = nullptr;
    const auto root = readDocument(doc, dict);
    if (dict == nullptr)
    {
        return info;
    }

    juce::String key;
    // The desktop description wins in either order: once it has been read, later plain
    // descriptions are ignored, and a plain one read earlier is overwritten.
    bool desktopDescriptionRead = false;
    for (auto* element : dict->getChildIterator())
    {
        if (element->isTextElement())
        {
            continue;
        }
        const juce::String text = textOf(*element);
        if (element->hasTagName("key"))
        {
            key = text;
            // The key alone marks a pack, whatever element follows it.
            if (key == "KorvenPack")
            {
                info.isPack = true;
            }
        }
        else if (element->hasTagName("string") && text.isNotEmpty())
        {
            if (key == "PackName")
            {
                info.packName = text;
            }
            else if (key == "PackDescription" && !desktopDescriptionRead)
            {
                info.packDescription = text;
            }
            else if (key == "PackDescription_desktop")
            {
                info.packDescription = text;
                desktopDescriptionRead = true;
            }
            else if (key == "WebURL")
            {
                info.webURL = juce::URL(text);
            }
        }
    }
    return info;
}

void PresetParser::getExtraStateInformation(juce::ValueTree*) {}

void PresetParser::setExtraStateInformation(juce::XmlElement*) {}
