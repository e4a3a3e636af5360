/*
 * Stacks the transport bar above a wrapped plug-in editor and keeps the window at exactly the
 * editor's size plus the bar's preferred height.
 */
#include "StandaloneEditor.h"

StandaloneEditor::StandaloneEditor(juce::AudioProcessor& owner,
                                   std::unique_ptr<juce::AudioProcessorEditor> editorToWrap,
                                   TransportControl& transport,
                                   const juce::PropertiesFile::Options& settingsOptions)
    : juce::AudioProcessorEditor(owner), bar(transport, settingsOptions), editor(std::move(editorToWrap))
{
    addAndMakeVisible(bar);
    addAndMakeVisible(*editor);
    setSize(editor->getWidth(), editor->getHeight() + TransportBar::preferredHeight);
}

StandaloneEditor::~StandaloneEditor()
{
    // The wrapped editor is destroyed in the body, before the bar and the base editor are torn
    // down.
    editor.reset();
}

void StandaloneEditor::resized()
{
    bar.setBounds(0, 0, getWidth(), TransportBar::preferredHeight);
    // Only the editor's position is set, never its size, so the setSize in childBoundsChanged
    // cannot feed back into another editor resize.
    editor->setTopLeftPosition(0, TransportBar::preferredHeight);
}

void StandaloneEditor::childBoundsChanged(juce::Component* child)
{
    // The editor resizes itself (its corner); the window follows.
    if (child == editor.get())
        setSize(editor->getWidth(), editor->getHeight() + TransportBar::preferredHeight);
}
