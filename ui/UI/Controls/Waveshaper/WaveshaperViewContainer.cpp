/*
 * Mirrors up to three parameters into a WaveshaperWindow. attach watches them, and update, polled
 * while needsUpdate holds, copies their normalised values into the window whenever the watch
 * reports a change.
 */
#include "WaveshaperViewContainer.h"

#include "Common/Parameters/Parameter.h"

WaveshaperViewContainer::WaveshaperViewContainer(Parameter* drive, std::string name)
    : WaveshaperViewContainer(drive, nullptr, nullptr, std::move(name))
{
}

WaveshaperViewContainer::WaveshaperViewContainer(Parameter* drive, Parameter* shape, Parameter* mix,
                                                 std::string name)
    : SingleViewContainer(drive, std::move(name)), shapeParameter(shape), mixParameter(mix)
{
    showView(window);
}

void WaveshaperViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    // Watch slots 0, 1 and 2 are drive, shape and mix; update reads them by these indexes.
    watch.watch(state, {parameter, shapeParameter, mixParameter});
    needsUpdate = true;
    update();
}

void WaveshaperViewContainer::update()
{
    if (!watch.takeChange())
        return;
    // Without a shape or mix parameter, the curve uses shape 0.5 and a fully wet mix.
    const float shape = shapeParameter != nullptr ? watch.normalised(1) : 0.5f;
    const float mix = mixParameter != nullptr ? watch.normalised(2) : 1.0f;
    window.setValues(watch.normalised(0), shape, mix);
}

void WaveshaperViewContainer::setAlgorithm(WaveshaperWindow::Algorithm algorithm)
{
    window.setAlgorithm(algorithm);
}

void WaveshaperViewContainer::setValues(float drive, float shape, float mix)
{
    window.setValues(drive, shape, mix);
}
