#pragma once

class ContainerBuilder;

// Registers the library's control kinds with a builder, one registration per kind (every new builder
// holds them). Their codes (UIType, in UIDescription.h): Slider 0, DoubleSlider 1 (extra 0 = high
// split point, colours = zones), Knob 2, WaveformKnob 3 (first name = pictogram), OnOff 4,
// OnOffGroup 5 (main + extras as one list, names = switch texts), BitFlagsGroup 6 (names = bit
// texts), SimpleButton 7, XYControl 8 (extra 0 = vertical axis), TimeStopXYControl 9 (extras 0 and
// 1), XYMidi 10 (extra 0), Filter 11 (extra 0 = Q or gain), DoubleFilter 12 (three or five extras),
// Radio 13, PeakMeter 14 (main parameter as ParameterUI), DropdownList 15, MultiOscilloscope 16 and
// GranulizerView 17 (main as ParameterUI), StepSequencer 18 and CurveSequencer 19 (extra
// parameters = the other steps), WaveshaperView 20 (no extra: drive only; else extras 0 and 1),
// PhaserView 21 (extra 0), Mutable 22 (main + extras as one list), ADSR 23 (extras = the other
// envelope parameters), FireflyView 24 (main as ParameterUI), WavetableView 25 (extra 0),
// SimpleCurve 26 (optional extra 0 as ParameterUI, optional extra 1 = mode), CompressorView 27
// (main as ParameterUI, extras 0 and 1), MultibandCompressor 28 and SampleView 29 (main as
// ParameterUI, extras as one list).
void registerLibraryKinds(ContainerBuilder& builder);
