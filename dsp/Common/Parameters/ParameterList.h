#pragma once

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterBase.h"
#include "Common/Parameters/ParameterTemplate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParameterBufferList;

// Owns every entry of one plug-in's parameter set and gives two views of them: all entries by
// index, and the engine parameters in registration order (the host order). Built once on the
// constructing thread; afterwards the vectors never change and may be read from any thread.
class ParameterList
{
public:
    // `count` empty slots, filled by the add operations; rampLength 0.
    explicit ParameterList(int count);
    virtual ~ParameterList();

    ParameterList(const ParameterList&) = delete;
    ParameterList& operator=(const ParameterList&) = delete;

    // Parameter indices the editor offers as favorites.
    virtual std::vector<uint64_t> getFavourites() = 0;
    // Parameter indices the randomiser must leave alone (none in the base list).
    virtual std::vector<uint64_t> getUnrandomizable();
    virtual bool displayModulations();

    // Stores p at the slot of its index and appends it to the engine parameters. An index out of
    // range, a slot filled twice or a name containing ':' is a fault in the product's table: the
    // program stops with the reason.
    void addDSPParameter(std::unique_ptr<Parameter> p);
    // Registers Parameter(index, name, tmpl, defaultValue, 0): engine parameters never have an
    // output slot, so `outputSize` is ignored.
    void addTemplate(unsigned long index, std::string name, ParameterTemplate tmpl, float defaultValue,
                     unsigned long outputSize);
    // Stores an editor-only entry with a one-float output slot at `index` (`size` is ignored;
    // index faults as for addDSPParameter).
    void addUI(unsigned long index, std::string name, int size);
    // The entry at index, or null when there is no Parameter there (an index outside the list, an
    // editor-only entry or an empty slot).
    Parameter* getDSPParameter(int index) const;

    // Block start, audio thread: prepare(rampLength) on every engine parameter that has something
    // to prepare.
    void prepareParameters();
    // Audio thread: checks out n values of every ramped parameter and hands each buffer to
    // `buffers` under its parameter index. A parameter that holds still keeps the buffer it handed
    // over before, unrefilled and unannounced.
    void checkOutBuffers(unsigned long n, ParameterBufferList* buffers);

    // Ramp length in samples used by prepare; set by the kernel when it learns the sample rate.
    uint64_t rampLength = 0;
    // Every entry by index; null for slots not filled. The list owns them (see `owned`).
    std::vector<ParameterBase*> parameters;
    // The engine parameters in registration order: the same objects as in `parameters`, not owned.
    std::vector<Parameter*> dspParameters;

private:
    void store(std::unique_ptr<ParameterBase> entry, std::size_t index);

    // The entries of `parameters`, in registration order: ownership apart from the index view.
    std::vector<std::unique_ptr<ParameterBase>> owned;

    // The rampers of the ramped engine parameters and their parameter indices, side by side in
    // registration order: the per-block passes walk these instead of the parameter objects.
    std::vector<ParameterRamper*> rampers;
    std::vector<unsigned long> ramperIndices;
};
