// Packs the factory presets into the archive that is built into the plug-in.
//
//   brimvale_pack_presets <output.zip> <preset file>...
//
// The archive holds the folder entries "Presets/" and "Presets/Factory/", then every preset file
// as "Presets/Factory/<file name>", in the order given: the preset manager reads the entries in
// archive order. Entry times are fixed so that every build packs the same bytes.

#include <juce_core/juce_core.h>

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc < 3)
    {
        std::cerr << "usage: brimvale_pack_presets <output.zip> <preset file>...\n";
        return 2;
    }

    const juce::Time stamp(2024, 0, 1, 0, 0);
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    juce::ZipFile::Builder builder;

    for (const char* folder : {"Presets/", "Presets/Factory/"})
    {
        static const char none[1] = {};
        builder.addEntry(new juce::MemoryInputStream(none, 0, false), 0, folder, stamp);
    }

    for (int i = 2; i < argc; ++i)
    {
        const juce::File preset = cwd.getChildFile(juce::String::fromUTF8(argv[i]));
        auto stream = preset.createInputStream();
        if (stream == nullptr)
        {
            std::cerr << "brimvale_pack_presets: cannot read " << preset.getFullPathName() << "\n";
            return 1;
        }
        builder.addEntry(stream.release(), 9, "Presets/Factory/" + preset.getFileName(), stamp);
    }

    const juce::File output = cwd.getChildFile(juce::String::fromUTF8(argv[1]));
    output.getParentDirectory().createDirectory();
    output.deleteFile();
    juce::FileOutputStream out(output);
    if (out.failedToOpen() || !builder.writeToStream(out, nullptr))
    {
        std::cerr << "brimvale_pack_presets: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    out.flush();
    return out.getStatus().wasOk() ? 0 : 1;
}
