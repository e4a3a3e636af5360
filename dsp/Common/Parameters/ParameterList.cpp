#include "Common/Parameters/ParameterList.h"

#include "Common/Parameters/ParameterBufferList.h"
#include "Common/Parameters/ParameterUI.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// A parameter table that breaks the list's rules is the product's own programming error, found the
// first time the list is built (every test builds it): the program stops with the reason rather
// than throwing out of a host's call into the plug-in.
[[noreturn]] void stopProgram(const char* message, const std::string& name)
{
    std::fprintf(stderr, "%s: %s\n", message, name.c_str());
    std::abort();
}
} // namespace

ParameterList::ParameterList(int count) : parameters(static_cast<std::size_t>(count), nullptr) {}

ParameterList::~ParameterList() = default;

std::vector<uint64_t> ParameterList::getUnrandomizable()
{
    return {};
}

bool ParameterList::displayModulations()
{
    return true;
}

void ParameterList::store(std::unique_ptr<ParameterBase> entry, std::size_t index)
{
    if (index >= parameters.size())
    {
        stopProgram("Parameter index outside the list", entry->name);
    }
    ParameterBase*& slot = parameters[index];
    if (slot != nullptr)
    {
        // Two entries with one index would leave one of them unreachable by index.
        stopProgram("Parameter slot filled twice", entry->name);
    }
    slot = entry.get();
    owned.push_back(std::move(entry));
}

void ParameterList::addDSPParameter(std::unique_ptr<Parameter> p)
{
    if (p->name.find(':') != std::string::npos)
    {
        // Names are used as keys in places where ':' separates fields.
        stopProgram("Parameter names must not contain ':'", p->name);
    }
    Parameter* entry = p.get();
    store(std::move(p), static_cast<std::size_t>(entry->index));
    dspParameters.push_back(entry);
    if (entry->value.ramper)
    {
        rampers.push_back(entry->value.ramper.get());
        ramperIndices.push_back(static_cast<unsigned long>(entry->index));
    }
}

void ParameterList::addTemplate(unsigned long index, std::string name, ParameterTemplate tmpl,
                                float defaultValue, unsigned long /*outputSize*/)
{
    addDSPParameter(std::make_unique<Parameter>(static_cast<int>(index), std::move(name), std::move(tmpl),
                                                defaultValue, 0));
}

void ParameterList::addUI(unsigned long index, std::string name, int /*size*/)
{
    store(std::make_unique<ParameterUI>(static_cast<int>(index), std::move(name)), index);
}

Parameter* ParameterList::getDSPParameter(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= parameters.size())
    {
        return nullptr;
    }
    return dynamic_cast<Parameter*>(parameters[static_cast<std::size_t>(index)]);
}

void ParameterList::prepareParameters()
{
    // Parameters without a ramper have nothing to prepare.
    for (ParameterRamper* ramper : rampers)
    {
        if (!ramper->isPrepared())
        {
            ramper->prepare(static_cast<unsigned long>(rampLength));
        }
    }
}

void ParameterList::checkOutBuffers(unsigned long n, ParameterBufferList* buffers)
{
    buffers->blockLength = n;
    // Per-voice copies are marked stale by every write, so then every parameter is written.
    const bool writeAll = buffers->hasPerVoiceEntries();
    for (std::size_t i = 0; i < rampers.size(); ++i)
    {
        ParameterRamper* ramper = rampers[i];
        if (!writeAll && ramper->holdsConstant(n))
        {
            continue;
        }
        bool changed = false;
        float* buffer = ramper->getAndStep(n, changed);
        buffers->writeAt(ramperIndices[i], buffer, changed, n);
    }
}
