#pragma once

#include "RenderAnalysis.h"

#include <juce_graphics/juce_graphics.h>

namespace BrimvaleRender
{

struct PlotDescription
{
    int width = 1600;
    int height = 600;
    double sampleRate = 48000.0;
    int64_t totalSamples = 0;
    double bpm = 128.0;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    double startQuarterNotes = 0.0;
    juce::String title;              // top left
    juce::String subtitle;           // top right
    std::vector<int64_t> kickOnsets; // marked over the kick lane
};

// Draws the render's picture: input, output and kick waveforms and the ducking gain in dB, one
// lane each, over a bar grid, with one column of analysis per pixel column of the plot area.
juce::Image drawPlot(const PlotDescription& description, const std::vector<PlotColumn>& columns);

// Width in pixels of the plot area for a picture of the given width: the columns to analyse.
int plotAreaWidth(int pictureWidth);

} // namespace BrimvaleRender
