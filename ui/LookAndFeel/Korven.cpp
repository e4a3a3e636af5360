/*
 * Builds the two Oswald typefaces from embedded font bytes, each once on first call through a
 * function-local static, and hands out copies.
 */
#include "Korven.h"

#include "FontData.h"

namespace
{
juce::Typeface::Ptr makeTypeface(const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
}
} // namespace

juce::Font Korven::getFontLight()
{
    static const juce::Font font{makeTypeface(FontData::OswaldLight_ttf, FontData::OswaldLight_ttfSize)};
    return font;
}

juce::Font Korven::getFontBold()
{
    static const juce::Font font{makeTypeface(FontData::OswaldBold_ttf, FontData::OswaldBold_ttfSize)};
    return font;
}
