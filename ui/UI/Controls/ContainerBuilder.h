#pragma once

#include "UI/Controls/UIContainer.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Parameter;
class ParameterBase;
class ParameterUI;

// Maps a UI type code of a ParameterUISettings record to a new container (owned by the caller),
// through the kinds registered with it: each kind is a type code and a factory. A new builder holds
// the library's kinds (registerLibraryKinds, LibraryKinds.h, which lists their codes); a product adds
// its own with one registerKind call before handing the builder to the editor.
//
// A code without a kind, negative ones included, gives null. A main parameter of the wrong kind is
// passed on as null; a kind given too few extra parameters gives null (missingExtras says how many
// it lacks). Nothing here throws.
class ContainerBuilder
{
public:
    // One placement of a kind, as its factory receives it.
    struct Placement
    {
        ParameterBase* parameter = nullptr;
        // The main parameter as an engine parameter, and as a display-only entry (null when it is
        // not one).
        Parameter* main = nullptr;
        ParameterUI* display = nullptr;
        std::string name;
        std::vector<ParameterBase*> extras;
        std::vector<std::string> names;
        std::vector<juce::Colour> colours;

        // Extra i as an engine parameter (null when it is not one); the builder has checked that a
        // kind's required extras are there.
        Parameter* extra(size_t i) const;
        // Every extra as an engine parameter, without and with the main one first.
        std::vector<Parameter*> extraParameters() const;
        std::vector<Parameter*> withMain() const;
    };
    using Factory = std::function<std::unique_ptr<UIContainer>(const Placement&)>;

    ContainerBuilder();
    virtual ~ContainerBuilder() = default;

    // Registers the kind of a type code, replacing any kind registered for it before. The kind
    // cannot be built with fewer than `requiredExtras` extra parameters, unless `extrasOptional`,
    // in which case it can also be built with none.
    void registerKind(int type, Factory factory, size_t requiredExtras = 0, bool extrasOptional = false);

    // How many extra parameters the kind of a type code needs beyond the `given` ones; 0 when it can
    // be built (or no kind has the code).
    size_t missingExtras(int type, size_t given) const;

    virtual std::unique_ptr<UIContainer> build(ParameterBase* parameter, std::string name, int type,
                                               std::vector<ParameterBase*> parameters,
                                               std::vector<std::string> names,
                                               std::vector<juce::Colour> colours);

private:
    struct Kind
    {
        Factory make;
        size_t requiredExtras = 0;
        bool extrasOptional = false;
    };
    std::map<int, Kind> kinds;
};
