// The floor under the idle-editor figure: a JUCE application that opens one empty window of about
// the plug-in's size and does nothing else. Whatever it costs while left alone is JUCE's own (its
// window's refresh timer, its message loop), which no editor built on JUCE can go below.
// bench/editor_idle.sh measures it beside the Standalone.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EmptyWindowApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Empty JUCE window"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    void initialise(const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow>(getApplicationName(), juce::Colours::black,
                                                        juce::DocumentWindow::allButtons);
        window->setUsingNativeTitleBar(true);
        window->setResizable(true, false);
        window->centreWithSize(900, 600);
        window->setVisible(true);
    }

    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};

START_JUCE_APPLICATION(EmptyWindowApplication)
