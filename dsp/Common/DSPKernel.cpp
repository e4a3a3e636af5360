/*
 * Base audio kernel that owns the parameter list and links the host, the UI and the engine through
 * it. The parameters must be set up in order: allocParameters, then initParameters, then init,
 * which returns false until the first two have run. Host values go through setParameter/startRamp,
 * which convert them to engine units (list entry, note number or scaled value) and ramp or set
 * them, and getParameter converts them back. Per-parameter atomic change flags and value slots,
 * indexed like parameters, carry feedback to the UI without locks, and fillModulationFeedbacks
 * fills them.
 */
#include "Common/DSPKernel.h"

#include "Common/Math/Clamp.h"
#include "Common/Parameters/GenericTemplates.h"
#include "Common/Parameters/SyncRateParameter.h"

#include <algorithm>
#include <cmath>
#include <optional>

DSPKernel::~DSPKernel() = default;

// randomize passes each drawn value through this hook with the values already chosen, keyed by
// parameter index; here it returns the value unchanged.
float DSPKernel::getFineTunedRandomize(std::map<int, float> /*chosen*/, int /*index*/, float value)
{
    return value;
}

// Maps a routing's destination name to the parameter name searched for in allocParameters; here
// the two are identical.
std::string DSPKernel::destinationNameToParameter(std::string name)
{
    return name;
}

// The base kernel only prepares the parameters for the block; the frame count, offset and bus are
// not used here.
void DSPKernel::process(unsigned long /*frameCount*/, unsigned long /*bufferOffset*/, long /*busIndex*/)
{
    if (parameterList)
    {
        parameterList->prepareParameters();
    }
}

void DSPKernel::allocParameters(std::unique_ptr<ParameterList> list)
{
    // Only the first call takes effect; a later list is dropped when the argument goes out of
    // scope.
    if (parametersAllocated)
    {
        return;
    }
    parameterList = std::move(list);
    const std::size_t count = parameterList->parameters.size();
    // One flag per entry of parameters, not of dspParameters, so UI-side indices address both the
    // flags and the slots.
    changeFlags = std::make_unique<std::atomic<bool>[]>(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        changeFlags[i].store(false, std::memory_order_relaxed);
    }
    valueSlots.resize(count);
    valueSlotSizes.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        const ParameterBase* entry = parameterList->parameters[i];
        // Null entries and entries with outputSize 0 get no slot; their size stays 0, so the slot
        // accessors treat them as absent.
        if (entry != nullptr && entry->outputSize >= 1)
        {
            valueSlots[i] = std::make_unique<std::atomic<float>[]>(entry->outputSize);
            for (uint32_t k = 0; k < entry->outputSize; ++k)
            {
                valueSlots[i][k].store(0.0f, std::memory_order_relaxed);
            }
            valueSlotSizes[i] = entry->outputSize;
        }
    }
    // Resolves each routing by linear search over dspParameters. The first parameter whose name
    // matches wins, and a routing with no match keeps a null target.
    for (Parameter* p : parameterList->dspParameters)
    {
        if (p->modulations == nullptr)
        {
            continue;
        }
        for (ParameterModulation& routing : *p->modulations)
        {
            const std::string wanted = destinationNameToParameter(routing.destinationName);
            routing.target = nullptr;
            for (Parameter* candidate : parameterList->dspParameters)
            {
                if (candidate->name == wanted)
                {
                    routing.target = candidate;
                    break;
                }
            }
        }
    }
    parametersAllocated = true;
}

void DSPKernel::initParameters()
{
    // Runs once, and only after allocParameters has created the list it walks.
    if (parametersInitialised || !parametersAllocated)
    {
        return;
    }
    for (Parameter* p : parameterList->dspParameters)
    {
        // startRamp converts the default into engine units, and init then jumps straight to it.
        startRamp(static_cast<unsigned long>(p->index), p->defaultValue,
                  static_cast<unsigned long>(rampSamples));
        // Start exactly on the default rather than ramping up to it from zero.
        p->init();
    }
    parametersInitialised = true;
}

bool DSPKernel::init(int channelCount, double rate)
{
    if (!parametersAllocated || !parametersInitialised)
    {
        return false;
    }
    // Each init reseeds, so randomize draws a different sequence after every re-initialisation.
    seedRandom(RandomSource::freshSeed());
    channels = channelCount;
    // Rounding the rate through float keeps sampleRate and nyquist consistent in single precision;
    // 44100 and 48000 pass through unchanged.
    sampleRate = static_cast<double>(static_cast<float>(rate));
    const float newNyquist = static_cast<float>(sampleRate) * 0.5f;
    if (newNyquist != nyquist)
    {
        nyquist = newNyquist;
        inverseNyquist = 1.0f / newNyquist;
    }
    // 20 ms with 0.02 taken in single precision: 881 samples at 44.1 kHz, 959 at 48 kHz.
    rampSamples = static_cast<uint64_t>(std::floor(sampleRate * static_cast<double>(0.02f)));
    // The list receives the same ramp length, in samples, that startRamp uses as its minimum.
    parameterList->rampLength = rampSamples;
    return true;
}

void DSPKernel::setParameter(unsigned long index, float value)
{
    startRamp(index, value, static_cast<unsigned long>(rampSamples));
}

void DSPKernel::startRamp(unsigned long index, float value, unsigned long rampLength)
{
    // A missing list or an unknown index makes the call do nothing.
    Parameter* p = parameterList ? parameterList->getDSPParameter(static_cast<int>(index)) : nullptr;
    if (p == nullptr)
    {
        return;
    }

    if (p->hasFlag(NoRamp))
    {
        // No ramp: the value is applied at once, with length 0. updateParameter receives the raw
        // value, except for a SyncRateParameter, which hands on the rate for the stored value
        // instead.
        p->setValue(clampOrHigh(value, p->min * p->scale, p->max * p->scale), 0);
        std::optional<float> handedOn = value;
        if (const auto* syncRate = dynamic_cast<const SyncRateParameter*>(p))
        {
            handedOn = syncRate->rateAt(p->getDSPValue());
        }
        if (handedOn.has_value())
        {
            updateParameter(index, *handedOn);
        }
        return;
    }

    // Ramps are never shorter than rampSamples; a request for 100 samples at 44.1 kHz still takes
    // 881.
    const auto length = static_cast<unsigned long>(
        std::max(static_cast<double>(rampLength), static_cast<double>(rampSamples)));
    float engineValue;
    if (p->isList())
    {
        // (int) roundf(value) clamped to [0, (int) max]; NaN selects the last entry.
        const float highestIndex = static_cast<float>(static_cast<int>(p->max));
        const float listIndex =
            std::isnan(value) ? highestIndex : clampOrHigh(std::round(value), 0.0f, highestIndex);
        // With max 3, a value of 1.6 rounds to index 2 and 7 clamps to 3. lastUIIndex keeps the
        // clamped but unrounded value, which getParameter returns.
        engineValue = p->values.at(static_cast<std::size_t>(listIndex));
        p->lastUIIndex.store(clampOrHigh(value, 0.0f, p->max), std::memory_order_relaxed);
    }
    else if (p->unit == ParameterUnit::Frequency && !p->hasFlag(LinearFrequency))
    {
        // Frequencies ramp in semitones, so a sweep sounds even.
        const float lowNote = GenericTemplates::frequencyToNote(p->min);
        const float highNote = GenericTemplates::frequencyToNote(p->max);
        engineValue = std::isnan(value)
                          ? highNote
                          : clampOrHigh(GenericTemplates::frequencyToNote(value), lowNote, highNote);
    }
    else
    {
        // For example, scale 100 and value 0.5 give 50, clamped to [min × scale, max × scale].
        engineValue = clampOrHigh(value * p->scale, p->min * p->scale, p->max * p->scale);
    }
    p->setValue(engineValue, length);
}

void DSPKernel::seedRandom(std::uint64_t seed)
{
    randomiser.setSeed(seed);
}

float DSPKernel::getParameter(unsigned long index)
{
    Parameter* p = parameterList ? parameterList->getDSPParameter(static_cast<int>(index)) : nullptr;
    if (p == nullptr)
    {
        return 0.0f;
    }
    if (p->isList())
    {
        return p->lastUIIndex.load(std::memory_order_relaxed);
    }
    if (p->hasFlag(NoRamp))
    {
        return p->getUIValue();
    }
    if (p->unit == ParameterUnit::Frequency && !p->hasFlag(LinearFrequency))
    {
        const float note = p->getUIValue();
        // Notes at or below -1500 read as 0 Hz and notes above 1499 as a fixed ceiling instead of
        // being converted.
        if (note <= -1500.0f)
        {
            return 0.0f;
        }
        if (note > 1499.0f)
        {
            return 3.282408e38f;
        }
        return GenericTemplates::noteToFrequency(note);
    }
    // Undoes the scale applied in startRamp, so a stored 50 with scale 100 reads back as 0.5.
    return p->getUIValue() / p->scale;
}

std::vector<std::pair<Parameter*, float>> DSPKernel::randomize()
{
    clear();
    // Parameters listed as unrandomizable are skipped, and none of their entries appear in the
    // result.
    const std::vector<uint64_t> unrandomizable = parameterList->getUnrandomizable();
    std::map<int, float> chosen;
    std::vector<std::pair<Parameter*, float>> result;
    for (Parameter* p : parameterList->dspParameters)
    {
        const auto index = static_cast<uint64_t>(p->index);
        if (std::find(unrandomizable.begin(), unrandomizable.end(), index) != unrandomizable.end())
        {
            continue;
        }
        float value;
        if (p->unit == ParameterUnit::OnOff)
        {
            // Residues 501 to 999 switch on, so 499 of every 1000 draws give 1.
            value = randomiser.next() % 1000 > 500 ? 1.0f : 0.0f;
        }
        else
        {
            // The raw draw is scaled by 2^-31. fromNormalised maps it into the range in place;
            // without it, min 20, max 200 and r 0.5 give 110.
            const auto r = static_cast<float>(static_cast<double>(randomiser.next()) * 0x1p-31);
            if (p->fromNormalised != nullptr)
            {
                value = r;
                p->fromNormalised(p->min, p->max, &value, 1);
            }
            else
            {
                value = p->min + r * (p->max - p->min);
            }
        }
        // Rounding comes after the mapping, so integer parameters land on whole values within
        // their range.
        if (p->unit == ParameterUnit::Integer)
        {
            value = std::round(value);
        }
        value = getFineTunedRandomize(chosen, p->index, value);
        // Later parameters' fine-tuning hooks can see this value.
        chosen[p->index] = value;
        result.emplace_back(p, value);
    }
    return result;
}

void DSPKernel::fillModulationFeedbacks(ParameterBufferList* buffers, std::vector<ParameterElement> elements)
{
    // With feedback disabled, neither the flags nor the slots change.
    if (!modulationFeedbackEnabled.load(std::memory_order_relaxed))
    {
        return;
    }
    for (const ParameterElement& element : elements)
    {
        if (!hasValueSlot(element.index))
        {
            continue;
        }
        Parameter* p = parameterList->getDSPParameter(static_cast<int>(element.index));
        if (p == nullptr)
        {
            continue;
        }
        // A parameter without FeedbackNotifies has its flag lowered here, even if it was raised
        // before.
        setChangeFlag(element.index, p->hasFlag(FeedbackNotifies));
        float shown = p->convertValueForUI(buffers->getModulatedValue(element, 0));
        // Unless FeedbackAsValue is set, the UI value is normalised; with min 0, max 10 and 2.5
        // shown, the slot gets 0.25.
        if (!p->hasFlag(FeedbackAsValue))
        {
            if (p->toNormalised != nullptr)
            {
                p->toNormalised(p->min, p->max, &shown, 1);
            }
            else
            {
                shown = (shown - p->min) / (p->max - p->min);
            }
        }
        setValueSlot(element.index, shown);
    }
    for (Parameter* p : parameterList->dspParameters)
    {
        if (p->modulations == nullptr || p->modulations->empty())
        {
            continue;
        }
        // The parameter's own value selects which routing is active, and that routing's target
        // gets its flag raised.
        const auto selected = static_cast<std::size_t>(getParameter(static_cast<unsigned long>(p->index)));
        const ParameterModulation& routing = p->modulations->at(selected);
        if (routing.target != nullptr)
        {
            setChangeFlag(static_cast<unsigned long>(routing.target->index), true);
        }
    }
}

void DSPKernel::reset()
{
    for (Parameter* p : parameterList->dspParameters)
    {
        // reset is called on every DSP parameter; snapParameters below calls init instead.
        p->reset();
    }
}

void DSPKernel::snapParameters()
{
    for (Parameter* p : parameterList->dspParameters)
    {
        p->init();
    }
}

unsigned long DSPKernel::getValueSlotSize(unsigned long index) const
{
    // An out-of-range index has size 0, so getValueSlot returns 0 and setValueSlot ignores it.
    return index < valueSlotSizes.size() ? valueSlotSizes[index] : 0;
}

float DSPKernel::getValueSlot(unsigned long index, unsigned long k) const
{
    if (k >= getValueSlotSize(index))
    {
        return 0.0f;
    }
    return valueSlots[index][k].load(std::memory_order_relaxed);
}

void DSPKernel::setValueSlot(unsigned long index, float value, unsigned long k)
{
    if (k < getValueSlotSize(index))
    {
        valueSlots[index][k].store(value, std::memory_order_relaxed);
    }
}

bool DSPKernel::getChangeFlag(unsigned long index) const
{
    return index < getSlotCount() && changeFlags[index].load(std::memory_order_relaxed);
}

void DSPKernel::setChangeFlag(unsigned long index, bool raised)
{
    if (index < getSlotCount())
    {
        changeFlags[index].store(raised, std::memory_order_relaxed);
    }
}

bool DSPKernel::takeChangeFlag(unsigned long index)
{
    // The read and the clear happen in one atomic exchange, so a flag raised in between is not
    // lost.
    return index < getSlotCount() && changeFlags[index].exchange(false, std::memory_order_relaxed);
}
