#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One entry of a modulation set: a parameter index and whether it is modulated per voice.
// Elements compare by index only.
struct ParameterElement
{
    uint64_t index = 0;
    bool perVoice = false;

    bool operator==(const ParameterElement& other) const { return index == other.index; }
    bool operator<(const ParameterElement& other) const { return index < other.index; }
};

// The buffer of one parameter index for the current block, with optional per-voice copies.
struct ParameterBuffer
{
    ParameterBuffer() = default;
    ParameterBuffer(const ParameterBuffer&) = delete;
    ParameterBuffer& operator=(const ParameterBuffer&) = delete;

    // Checked out from the parameter for this block; owned by the parameter's ramper.
    float* source = nullptr;
    bool perVoice = false;
    // copyCount buffers of 4096 floats (owned) and whether each already holds this block's values.
    std::vector<std::unique_ptr<float[]>> copies;
    std::unique_ptr<bool[]> copyValid;
    uint64_t copyCount = 1;
};

// The kernel's per-block table of parameter value buffers, read by parameter index. Audio thread
// only. Entries are made the first time an index is written or read (and by
// setModulatedParameters); after that no operation allocates.
class ParameterBufferList
{
public:
    ParameterBufferList() = default;
    virtual ~ParameterBufferList() = default;

    ParameterBufferList(const ParameterBufferList&) = delete;
    ParameterBufferList& operator=(const ParameterBufferList&) = delete;

    // Records this block's buffer of `index`: blockLength = n; when `changed` the entry's source
    // becomes `buffer`. Per-voice copies of the entry become stale. Without `changed` the entry
    // must already exist (std::out_of_range otherwise).
    void writeAt(unsigned long index, float* buffer, bool changed, unsigned long n);
    // getBuffer(0, index).
    float* operator[](unsigned long index);
    // The values of `index` for `voice`: the source, or for a per-voice entry the voice's copy
    // (voices at or above copyCount read copy 0), filled from the source on first read per block.
    float* getBuffer(unsigned long voice, unsigned long index);
    // Appends entries until one exists for `index`.
    void checkSize(unsigned long index);
    // Gives every element's entry its copies: voiceCount for a per-voice element, else 1.
    void setModulatedParameters(std::vector<ParameterElement> elements, unsigned long voiceCount);
    // Sample i of the element's buffer (the last played voice's copy for a per-voice element).
    float getModulatedValue(ParameterElement element, unsigned long i);
    void setLastPlayedVoice(unsigned long voice) { lastPlayedVoice = voice; }
    // Whether `index` has two or more per-voice copies (its entry is made if needed).
    bool isParameterModulatedPerVoice(unsigned long index);

    // Whether any entry has per-voice copies (whose validity writeAt must reset every block).
    bool hasPerVoiceEntries() const { return anyPerVoice; }

    std::vector<std::unique_ptr<ParameterBuffer>> buffers;
    bool anyPerVoice = false;
    uint64_t voiceCount = 0;
    uint64_t lastPlayedVoice = 0;
    uint64_t blockLength = 0;
};
