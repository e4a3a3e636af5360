/*
 * Scans XML text with a forward-only cursor and counts how deep elements nest, without building a
 * tree, so large or deeply nested text can be refused before the XML reader sees it. readFile
 * checks the size on disk, loads the text, then calls isSafeToParse. That checks the UTF-8 byte
 * count and then calls nestsTooDeeply, which walks the bytes once and lets Scanner step over
 * comments, CDATA, processing instructions, declarations and start tags.
 */
#include "XmlLimits.h"

#include <algorithm>
#include <cstring>

namespace
{
// A cursor over a byte range that need not end in a null; every move is clamped to the length, so
// no helper reads past the end.
class Scanner
{
public:
    Scanner(const char* source, std::size_t size) : text(source), length(size) {}

    bool atEnd() const { return position >= length; }
    char current() const { return text[position]; }
    void advance(std::size_t count = 1) { position = std::min(length, position + count); }

    bool startsWith(const char* prefix) const
    {
        const std::size_t n = std::strlen(prefix);
        // The bound is checked before memcmp, so a prefix near the end never reads beyond the
        // length.
        return position + n <= length && std::memcmp(text + position, prefix, n) == 0;
    }

    // Moves past the next occurrence of `terminator`, or to the end when there is none.
    void skipPast(const char* terminator)
    {
        while (!atEnd() && !startsWith(terminator))
            advance();
        // When the terminator is missing the loop stops at the end, and this clamped advance
        // leaves the cursor there.
        advance(std::strlen(terminator));
    }

    // Moves past the '>' that closes a document type declaration; its internal subset ("[...]")
    // may hold '>' of its own.
    void skipDeclaration()
    {
        int brackets = 0;
        for (; !atEnd(); advance())
        {
            const char c = current();
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            else if (c == '>' && brackets <= 0)
                break;
        }
        advance();
    }

    // Moves past the '>' that closes a start tag; says whether the tag closes itself ("/>"). A '>'
    // or "/" inside a quoted attribute value belongs to the value.
    bool skipStartTag()
    {
        char quote = 0;
        char previous = 0;
        for (; !atEnd(); advance())
        {
            const char c = current();
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
            previous = c;
        }
        advance();
        // previous also records quote characters, so in <a b="x/"> it is '"' and the tag counts as
        // opening, not self-closing.
        return previous == '/';
    }

private:
    const char* text;
    std::size_t length;
    std::size_t position = 0;
};
} // namespace

bool XmlLimits::nestsTooDeeply(const char* text, std::size_t length, int depthLimit)
{
    if (text == nullptr)
        return false;
    Scanner scanner(text, length);
    int depth = 0;
    while (!scanner.atEnd())
    {
        if (scanner.current() != '<')
            scanner.advance();
        else if (scanner.startsWith("<!--"))
            scanner.skipPast("-->");
        else if (scanner.startsWith("<![CDATA["))
            scanner.skipPast("]]>");
        else if (scanner.startsWith("<?"))
            scanner.skipPast("?>");
        else if (scanner.startsWith("<!"))
            scanner.skipDeclaration();
        else if (scanner.startsWith("</"))
        {
            // Stray closing tags stop at zero, so they cannot offset deeper nesting later in the
            // text.
            depth = std::max(depth - 1, 0);
            scanner.skipPast(">");
        }
        else
        {
            scanner.advance();
            // Self-closing tags add no depth. With a limit of 1, "<a><b/></a>" stays at 1, while
            // "<a><b>" reaches 2 and returns true at once.
            if (!scanner.skipStartTag() && ++depth > depthLimit)
                return true;
        }
    }
    return false;
}

bool XmlLimits::isSafeToParse(const juce::String& text)
{
    const auto bytes = text.getNumBytesAsUTF8();
    return static_cast<juce::int64>(bytes) <= maximumFileSize && !nestsTooDeeply(text.toRawUTF8(), bytes);
}

std::optional<juce::String> XmlLimits::readFile(const juce::File& file)
{
    // The size on disk is checked first, so an oversize file is never loaded into memory.
    if (!file.existsAsFile() || file.getSize() > maximumFileSize)
        return std::nullopt;
    auto text = file.loadFileAsString();
    if (!isSafeToParse(text))
        return std::nullopt;
    return text;
}
