#include "DisplayPacer.h"

#include <utility>

DisplayPacer::DisplayPacer(juce::Component& component, std::function<void()> tickToCall)
    : tick(std::move(tickToCall)),
      attachment(&component, [this] { onDisplayRefresh(juce::Time::getMillisecondCounterHiRes()); })
{
}

void DisplayPacer::setRate(int hz)
{
    if (hz == rate)
        return;
    rate = hz;
    due = -1.0;
}

void DisplayPacer::onDisplayRefresh(double milliseconds)
{
    if (rate <= 0)
        return;
    const double period = 1000.0 / rate;
    // A quarter of a period early still counts as on time.
    const double slack = period / 4.0;
    if (due >= 0.0 && milliseconds < due - slack)
        return;
    // The next call is due a period after this one was, so that the rate holds on average over
    // refreshes that do not divide it; after a long gap (the window was away) it starts afresh.
    due = (due >= 0.0 && milliseconds - due < period) ? due + period : milliseconds + period;
    tick();
}
