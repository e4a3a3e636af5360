#include "Common/Parameters/ParameterList.h"

#include "Common/Parameters/ParameterBufferList.h"
#include "Common/Parameters/ParameterUI.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace
{
[[noreturn]] void stopProgram(const char* message, const std::string& name)
{
    std::fprintf(stderr, "%s: %s\n", message, name.c_str());
    std::abort();
}
} // namespace

ParameterList::ParameterList(int count) : parameters(static_cast<std::size_t>(count), nullptr) {}

ParameterList::~ParameterList()
{
    for (ParameterBase* entry : parameters)
    {
        delete entry;
    }
}

std::vector<uint64_t> ParameterList::getUnrandomizable()
{
    return {};
}

bool ParameterList::displayModulations()
{
    return true;
}

void ParameterList::store(ParameterBase* entry, std::size_t index)
{
    std::unique_ptr<ParameterBase> owned(entry);
    ParameterBase*& slot = parameters.at(index);
    if (slot != nullptr)
    {
        // Two entries with one index would leave one of them unreachable by index.
        throw std::invalid_argument("parameter slot filled twice: " + owned->name);
    }
    slot = owned.release();
}

void ParameterList::addDSPParameter(Parameter* p)
{
    if (p->name.find(':') != std::string::npos)
    {
        // Names are used as keys in places where ':' separates fields.
        stopProgram("Parameter names must not contain ':'", p->name);
    }
    store(p, static_cast<std::size_t>(p->index));
    dspParameters.push_back(p);
    if (p->value.ramper)
    {
        rampers.push_back(p->value.ramper.get());
        ramperIndices.push_back(static_cast<unsigned long>(p->index));
    }
}

void ParameterList::addTemplate(unsigned long index, std::string name, ParameterTemplate tmpl,
                                float defaultValue, unsigned long /*outputSize*/)
{
    addDSPParameter(
        new Parameter(static_cast<int>(index), std::move(name), std::move(tmpl), defaultValue, 0));
}

void ParameterList::addUI(unsigned long index, std::string name, int /*size*/)
{
    store(new ParameterUI(static_cast<int>(index), std::move(name)), index);
}

Parameter* ParameterList::getDSPParameter(int index) const
{
    return dynamic_cast<Parameter*>(parameters.at(static_cast<std::size_t>(index)));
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
