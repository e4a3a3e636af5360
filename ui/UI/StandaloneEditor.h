#pragma once

#include "TransportBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The Standalone's window: the transport bar above the plug-in's own editor. The editor keeps its
// own size and resizing; this window follows it.
class StandaloneEditor : public juce::AudioProcessorEditor
{
public:
    // Wraps `editorToWrap`, the editor the plug-in formats show.
    StandaloneEditor(juce::AudioProcessor& owner, std::unique_ptr<juce::AudioProcessorEditor> editorToWrap,
                     TransportControl& transport, const juce::PropertiesFile::Options& settingsOptions);
    ~StandaloneEditor() override;

    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

    TransportBar& getTransportBar() { return bar; }
    juce::AudioProcessorEditor& getEditor() { return *editor; }

private:
    TransportBar bar;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
