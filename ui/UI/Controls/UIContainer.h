#pragma once

#include "LookAndFeel/CommonLookAndFeel.h"
#include "UI/Controls/EngineValues.h"
#include "UI/Controls/Icons/IconPath.h"
#include "UI/UIDescription.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class ParameterBase;

// The owner of the controls (the editor) receives right-clicks through this to open exact value
// editing.
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;
    virtual void onRightClickOnControl(std::vector<ControlParameter> parameters) = 0;
};

// The base of every control: a component that shows one parameter (or a few) under a title strip,
// keeps itself in step with the parameter tree and reports right-clicks to its delegate.
//
// Life: made detached by the ContainerBuilder; the editor then sets `delegate` and `engineValues`
// (what the control reads from the engine), calls attach() once, copies the design's sideLines and
// adds it to a section. While needsUpdate is true the
// editor calls update() on every refresh tick (message thread).
//
// Subclasses call this constructor, implement attach, lay their children out below labelHeight
// honouring the four margins (calling UIContainer::resized first), and leave right-button presses
// to this base: it listens to the mouse events of all its children.
class UIContainer : public juce::Component
{
public:
    UIContainer(ParameterBase* parameter, std::string title);
    ~UIContainer() override;

    // Binds the container to the parameter tree.
    virtual void attach(juce::AudioProcessorValueTreeState& state) = 0;
    virtual void setMainColor(juce::Colour colour);
    virtual void setIsGrey(bool grey);
    // Polled refresh (message thread); the base repaints.
    virtual void update();

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Colour getMainColor() const { return mainColor; }
    // Stores the title upper-cased and shows it (no notification).
    void setTitle(std::string newTitle);
    const std::string& getTitle() const { return title; }
    // Shows or hides the title strip; labelHeight becomes defaultLabelHeight or 0.
    void setDisplayTitle(bool display);
    void setUseMargins(bool horizontal, bool vertical);
    void setUseMargins(bool left, bool right, bool top, bool bottom);
    float getLeftMargin() const;
    float getRightMargin() const;
    float getTopMargin() const;
    float getBottomMargin() const;
    // Takes ownership; the pictogram replaces the text title.
    void setIconPath(IconPath* icon);
    // 0 without a title, else 1.2 times the value font height.
    float getLabelHeight() const;
    ParameterBase* getParameter() const { return parameter; }
    bool getIsGrey() const { return isGrey; }

    // "KickPunchDecay" -> "KICK PUNCH DECAY": a space before every capital but the first, then
    // upper case.
    static std::string convertStringForDisplay(std::string text);

    UIContainerDelegate* delegate = nullptr;
    // What the engine publishes, handed over before attach(); null: nothing published shows.
    const EngineValues* engineValues = nullptr;
    std::vector<bool> sideLines{false, false};
    bool needsUpdate = false;

protected:
    // engineValues when they hold at least `floats` values for `published`; null otherwise (none
    // handed over, no parameter, or too small a slot). Controls take it in attach().
    const EngineValues* publishedValues(const ParameterBase* published, unsigned long floats = 1) const;

    ParameterBase* parameter;
    bool isGrey = false;
    juce::Colour mainColor = Korven::blue;
    float defaultLabelHeight = 24.0f;
    float labelHeight = 24.0f;
    bool displayTitle = true;
    juce::Label titleLabel;
    std::string title;
    std::unique_ptr<IconPath> iconPath;
    juce::Path iconPathCache;
    bool useLeftMargin = true;
    bool useRightMargin = true;
    bool useTopMargin = true;
    bool useBottomMargin = true;

private:
    // Hands presses on nested children to the container's (virtual) mouseDown. A separate listener,
    // rather than the container listening to itself, so that a press on the container itself is not
    // delivered twice.
    class ChildPressForwarder : public juce::MouseListener
    {
    public:
        explicit ChildPressForwarder(UIContainer& container) : owner(container) {}
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        UIContainer& owner;
    };

    static std::string toUpper(const std::string& text);

    ChildPressForwarder childPressForwarder{*this};
};

// The base of drawing views inside containers (the peak meter, for instance).
class UIView : public juce::Component
{
public:
    void paint(juce::Graphics&) override {}
    void resized() override {}

    bool isGrey = false;
    juce::Colour mainColor = Korven::blue;
};
