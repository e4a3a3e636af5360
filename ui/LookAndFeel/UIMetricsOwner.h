#pragma once

class UIMetrics;

// A component that holds the metrics of everything inside it: the editor window. UIMetrics::of
// finds the nearest one among a component and its parents.
class UIMetricsOwner
{
public:
    virtual ~UIMetricsOwner() = default;
    virtual const UIMetrics& getMetrics() const = 0;
};
