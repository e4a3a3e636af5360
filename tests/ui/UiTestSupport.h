#pragma once

// Shared helpers of the UI tests: a real processor of ours with its parameter tree, synthesised
// mouse events, and PNG snapshots for a person to look at.

#include "Basics/KernelValues.h"
#include "Basics/PluginProcessor.h"
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterList.h"
#include "KorvenBrimvaleParameterList.h"
#include "LookAndFeel/CommonLookAndFeel.h"
#include "UI/Controls/UIContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <utility>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace juce
{
// JUCE's own message pump step (its modal loops are compiled out of the plug-in's shared code).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace uitest
{
// Records every right-click report a container hands its delegate, in order.
struct RightClickRecorder : UIContainerDelegate
{
    void onRightClickOnControl(std::vector<ControlParameter> list) override
    {
        calls.push_back(std::move(list));
    }
    std::vector<std::vector<ControlParameter>> calls;
};

// The product's parameter ids.
using namespace Brimvale;

// Our processor, made by the plug-in's creation function, as a host would.
struct ProcessorFixture
{
    ProcessorFixture()
        : processor(dynamic_cast<PluginProcessor*>(createPluginFilter())), values(*processor->getKernel())
    {
        // The design height of this product's window without page selector or keyboard.
        CommonLookAndFeel::initValues(330.0f, false, false);
    }

    // Attaches a control as the editor does: it reads the kernel's published values.
    void attach(UIContainer& container)
    {
        container.engineValues = &values;
        container.attach(tree());
    }

    PluginProcessor& get() { return *processor; }
    juce::AudioProcessorValueTreeState& tree() { return processor->getValueTreeState(); }
    ParameterList& list() { return *processor->getParameters(); }
    Parameter* parameter(int id) { return list().getDSPParameter(id); }
    ParameterBase* entry(int id) { return list().parameters.at(static_cast<size_t>(id)); }
    juce::RangedAudioParameter& host(int id) { return *tree().getParameter(juce::String(entry(id)->name)); }
    // The host parameter's plain value.
    float value(int id)
    {
        auto& h = host(id);
        return h.convertFrom0to1(h.getValue());
    }
    void setValue(int id, float v)
    {
        auto& h = host(id);
        h.setValueNotifyingHost(h.convertTo0to1(v));
    }

    std::unique_ptr<PluginProcessor> processor;
    KernelValues values;
};

// What the host hears of one parameter, in order: "(" at a gesture's begin, "v" for each value and
// ")" at the gesture's end. A host recording in touch or latch mode needs every "v" inside "( )".
struct GestureLog : juce::AudioProcessorListener
{
    GestureLog(juce::AudioProcessor& processor, juce::AudioProcessorParameter& parameter)
        : owner(processor), index(parameter.getParameterIndex())
    {
        owner.addListener(this);
    }
    ~GestureLog() override { owner.removeListener(this); }
    GestureLog(const GestureLog&) = delete;
    GestureLog& operator=(const GestureLog&) = delete;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float) override { note(i, 'v'); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override { note(i, '('); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override { note(i, ')'); }
    // Returns the log so far and starts a new one.
    std::string take() { return std::exchange(log, {}); }

private:
    void note(int i, char event)
    {
        if (i == index)
            log += event;
    }

    juce::AudioProcessor& owner;
    int index;
    std::string log;
};

// Delivers every message already posted (async clicks, callAsync).
// Dispatches pending messages. A message posted just before may not be visible to the first poll
// of the queue yet, so the queue counts as drained only after several empty polls in a row.
inline void pumpMessages()
{
    int emptyPolls = 0;
    for (int i = 0; i < 1000 && emptyPolls < 5; ++i)
    {
        if (juce::dispatchNextMessageOnSystemQueue(true))
        {
            emptyPolls = 0;
        }
        else
        {
            ++emptyPolls;
            juce::Thread::sleep(1);
        }
    }
}

enum class Button
{
    left,
    right
};

// A mouse event on `target` at `position` (target coordinates), as JUCE would deliver it.
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position, Button button,
                                   juce::Point<float> downPosition, int clicks = 1, bool dragged = false,
                                   juce::Component* eventComponent = nullptr)
{
    const auto mods = juce::ModifierKeys(button == Button::left ? juce::ModifierKeys::leftButtonModifier
                                                                : juce::ModifierKeys::rightButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    auto* component = eventComponent != nullptr ? eventComponent : &target;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, component,
                            component, now, downPosition, now, clicks, dragged);
}

// A press and release at one point (mouseUp carries the button that was released).
inline void click(juce::Component& target, juce::Point<float> position, Button button = Button::left)
{
    target.mouseDown(mouseEvent(target, position, button, position));
    target.mouseUp(mouseEvent(target, position, button, position));
}

// Where the pictures go.
inline juce::File snapshotDirectory()
{
    juce::File dir(BRIMVALE_UI_SNAPSHOT_DIR);
    dir.createDirectory();
    return dir;
}

// Paints the component (on the editor's background, at scale 1) and writes it as <name>.png.
// Returns the picture.
inline juce::Image snapshot(juce::Component& component, const std::string& name)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()),
                      std::max(1, component.getHeight()), true);
    {
        juce::Graphics g(image);
        g.fillAll(Korven::background);
        component.paintEntireComponent(g, true);
    }
    auto file = snapshotDirectory().getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return image;
}

// Fraction of the pixels of `area` whose colour is close to `colour` (each channel within 40).
inline float coverage(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return 0.0f;
    int hits = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) < 40 &&
                std::abs(p.getGreen() - colour.getGreen()) < 40 &&
                std::abs(p.getBlue() - colour.getBlue()) < 40)
                ++hits;
        }
    return static_cast<float>(hits) / static_cast<float>(area.getWidth() * area.getHeight());
}
} // namespace uitest
