#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Calls a window's refresh at a chosen rate, on the display refreshes of the window a component
// shows in rather than on a timer of its own. JUCE already wakes for every display refresh of every
// window; a timer beside it would wake the machine again, out of step, which is most of what an
// idle window costs. Without a window (a hidden or headless component) nothing is called.
//
// Message thread only.
class DisplayPacer
{
public:
    DisplayPacer(juce::Component& component, std::function<void()> tick);

    // How many times a second to call the tick, at most one call per display refresh; 0 stops.
    void setRate(int hz);
    int getRate() const { return rate; }

    // One display refresh at `milliseconds` on a steady clock: calls the tick when it is due. A
    // refresh that comes a little early for it (displays and JUCE's fallback clock jitter) counts,
    // so that a rate equal to the display's is not halved.
    void onDisplayRefresh(double milliseconds);

private:
    std::function<void()> tick;
    int rate = 0;
    // When the next call is due; below zero until the first refresh after a change of rate.
    double due = -1.0;
    // The last member: it may call onDisplayRefresh as soon as it exists.
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE(DisplayPacer)
};
