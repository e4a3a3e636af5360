/*
 * Stacks the waveform, read heads and marker layer on one inner area over the window panel, with
 * the zoom strip below. Every zoom or pan change reaches the three layers that map proportions to
 * pixels through applyWindow; colour and grey state go to all five children.
 */
#include "SampleView.h"

SampleView::SampleView()
{
    waveform.setInterceptsMouseClicks(false, false);
    readHeads.setInterceptsMouseClicks(false, false);
    // The region view passes clicks through except on its cursors.
    controlView.setInterceptsMouseClicks(false, true);
    // Later children paint above earlier ones, so the marker layer sits over the waveform and read
    // heads.
    addAndMakeVisible(window);
    addAndMakeVisible(waveform);
    addAndMakeVisible(readHeads);
    addAndMakeVisible(controlView);
    addAndMakeVisible(zoomAndPan);
    zoomAndPan.onChange = [this] { applyWindow(); };
}

void SampleView::applyWindow()
{
    const float begin = zoomAndPan.getOffset();
    const float end = zoomAndPan.getWindowEnd();
    waveform.setWindow(begin, end);
    readHeads.setWindow(begin, end);
    controlView.setWindow(begin, end);
}

void SampleView::setMainColor(juce::Colour colour)
{
    for (UIView* view :
         std::initializer_list<UIView*>{&window, &waveform, &readHeads, &controlView, &zoomAndPan})
    {
        view->mainColor = colour;
        view->repaint();
    }
}

void SampleView::setIsGrey(bool grey)
{
    for (UIView* view :
         std::initializer_list<UIView*>{&window, &waveform, &readHeads, &controlView, &zoomAndPan})
    {
        view->isGrey = grey;
        view->repaint();
    }
}

void SampleView::resized()
{
    auto area = getLocalBounds();
    // The strip is a tenth of the height kept to 6..14 pixels: 200 high gives 14, 90 high gives 9.
    const int strip = juce::jlimit(6, 14, area.getHeight() / 10);
    zoomAndPan.setBounds(area.removeFromBottom(strip));
    area.removeFromBottom(2);
    window.setBounds(area);
    // The three layers share one rectangle so a given proportion lands on the same x in each.
    const auto inner = area.reduced(2);
    waveform.setBounds(inner);
    readHeads.setBounds(inner);
    controlView.setBounds(inner);
}
