/*
 * Connects one compressor band's threshold and ratio parameters, and its published level, to a
 * MultibandCompressorBandView. attach watches the two parameters, gives the view the threshold
 * binding for dragging, looks up the published levels and then runs update at once. Each update
 * pushes changed parameter values into the view and re-reads the level on every call.
 */
#include "MultibandCompressorBandContainer.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"

// An empty parameter list gives the base container a null parameter instead of indexing past the
// end.
MultibandCompressorBandContainer::MultibandCompressorBandContainer(std::vector<Parameter*> parameters,
                                                                   ParameterUI* levels, unsigned long band,
                                                                   std::string name)
    : SingleViewContainer(parameters.empty() ? nullptr : parameters[0], std::move(name)),
      bandParameters(std::move(parameters)), levelParameter(levels), bandIndex(band)
{
    showView(view);
}

void MultibandCompressorBandContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    std::vector<ParameterBase*> watched;
    // Exactly two watch slots, threshold then ratio, with null filling any missing one so
    // binding(0) and binding(1) keep those meanings.
    for (size_t i = 0; i < 2; ++i)
        watched.push_back(i < bandParameters.size() ? bandParameters[i] : nullptr);
    watch.watch(state, watched);
    view.thresholdBinding = watch.binding(0);
    // When no published values are found, slots keeps its previous value and the level stays at
    // the view's default.
    if (auto* engine = publishedValues(levelParameter, bandIndex + 1))
        slots = engine;
    needsUpdate = true;
    update();
}

void MultibandCompressorBandContainer::update()
{
    if (watch.takeChange())
    {
        if (auto* b = watch.binding(0); b != nullptr && b->isBound())
            view.setThreshold(watch.value(0));
        if (auto* b = watch.binding(1); b != nullptr && b->isBound())
            view.setRatio(watch.value(1));
    }
    // The slot holds dB + 100, so a published 70 shows as -30 dB.
    if (slots != nullptr)
        view.setLevel(slots->getValueSlot(static_cast<unsigned long>(levelParameter->index), bandIndex) -
                      100.0f);
}
