/*
 * Keeps each block's value buffer per parameter index, with optional per-voice copies. writeAt
 * records the buffer checked out from a ramper and marks that entry's copies stale, and getBuffer
 * returns either that source or a voice's copy. setModulatedParameters must run first for an entry
 * to get copies; until then, reads return the source.
 */
#include "Common/Parameters/ParameterBufferList.h"

#include "Common/Math/Buffer.h"
#include "Common/Math/Memory.h"

#include <algorithm>

void ParameterBufferList::checkSize(unsigned long index)
{
    // Entries are added one at a time, so asking for index 5 on an empty list creates six entries.
    while (buffers.size() <= index)
    {
        buffers.push_back(std::make_unique<ParameterBuffer>());
    }
}

void ParameterBufferList::writeAt(unsigned long index, float* buffer, bool changed, unsigned long n)
{
    blockLength = n;
    if (changed)
    {
        checkSize(index);
        buffers[index]->source = buffer;
    }
    ParameterBuffer& entry = *buffers.at(index);
    if (entry.perVoice)
    {
        // Clearing validity makes each voice's next getBuffer copy again from the new source.
        std::fill_n(entry.copyValid.get(), entry.copyCount, false);
    }
}

float* ParameterBufferList::operator[](unsigned long index)
{
    return getBuffer(0, index);
}

float* ParameterBufferList::getBuffer(unsigned long voice, unsigned long index)
{
    checkSize(index);
    ParameterBuffer& entry = *buffers[index];
    if (!entry.perVoice)
    {
        return entry.source;
    }
    const unsigned long k = voice < entry.copyCount ? voice : 0;
    // Without copies or a source there is nothing to copy, so the source (possibly null) is
    // returned.
    if (k >= entry.copies.size() || !entry.copies[k] || entry.source == nullptr)
    {
        return entry.source;
    }
    if (entry.copyValid[k])
    {
        return entry.copies[k].get();
    }
    // A voice's copy is made on its first read in a block, so voices nobody reads cost nothing.
    Memory::copy(entry.source, entry.copies[k].get(), blockLength);
    entry.copyValid[k] = true;
    return entry.copies[k].get();
}

void ParameterBufferList::setModulatedParameters(std::vector<ParameterElement> elements, unsigned long voices)
{
    voiceCount = voices;
    std::sort(elements.begin(), elements.end());
    for (const ParameterElement& element : elements)
    {
        checkSize(element.index);
        ParameterBuffer& entry = *buffers[element.index];
        // A non-per-voice element still gets one copy, so every voice maps to copy 0.
        entry.copyCount = element.perVoice ? voices : 1;
        entry.copies.clear();
        for (uint64_t k = 0; k < entry.copyCount; ++k)
        {
            entry.copies.push_back(std::make_unique<float[]>(Buffer<float>::kMaxSamples)); // zeroed
        }
        entry.copyValid = std::make_unique<bool[]>(entry.copyCount); // all false
        entry.perVoice = true;
        anyPerVoice = true;
    }
}

float ParameterBufferList::getModulatedValue(ParameterElement element, unsigned long i)
{
    return getBuffer(element.perVoice ? lastPlayedVoice : 0, element.index)[i];
}

bool ParameterBufferList::isParameterModulatedPerVoice(unsigned long index)
{
    checkSize(index);
    // A per-voice element set up with one voice has copyCount 1 and reports false.
    return buffers[index]->copyCount >= 2;
}
