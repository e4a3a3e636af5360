# The factory preset archive.
#
# Defines:
#   BrimvaleFactoryPresets   binary data: namespace BrimvaleFactoryPresetData, header
#                            "BrimvaleFactoryPresets.h", resource FactoryPresets_zip / FactoryPresets_zipSize

# The factory presets in archive order: the order the catalogue was first published in. Each is
# given by its file's name, which is the preset's name with the characters that some systems forbid
# in file names written as %XX (ui/Preset/PresetFileName.h): "Is That Too Much%3F" is the preset
# "Is That Too Much?".
set(BRIMVALE_FACTORY_PRESET_FILE_NAMES
    "Restless" "Shift" "Hunter" "Ternary Cutter" "Montelson" "Techno" "Soft Hard" "Groovyxtrem"
    "Punch" "Math" "Is That Too Much%3F" "The Gater" "Muffled" "Triplets" "Sub" "Deep" "Groove"
    "Distortion" "Jig" "Short" "Hip hop" "Lazers" "Industrial" "Two bars drop" "Peaky Destruction"
    "Giant Steps" "Zap" "Rave" "Shuffle" "Polyrythm")
set(BRIMVALE_FACTORY_PRESET_FILES)
foreach(fileName IN LISTS BRIMVALE_FACTORY_PRESET_FILE_NAMES)
    list(APPEND BRIMVALE_FACTORY_PRESET_FILES "${PROJECT_SOURCE_DIR}/resources/presets/${fileName}.bvprs")
endforeach()

# A small host tool that writes the archive with JUCE's ZIP writer (no external zip program).
add_executable(brimvale_pack_presets)
brimvale_juce_program(brimvale_pack_presets ${PROJECT_SOURCE_DIR}/tools/PackPresets/PackPresets.cpp)

set(BRIMVALE_FACTORY_ARCHIVE ${CMAKE_CURRENT_BINARY_DIR}/presets/FactoryPresets.zip)
add_custom_command(
    OUTPUT ${BRIMVALE_FACTORY_ARCHIVE}
    COMMAND brimvale_pack_presets ${BRIMVALE_FACTORY_ARCHIVE} ${BRIMVALE_FACTORY_PRESET_FILES}
    DEPENDS brimvale_pack_presets ${BRIMVALE_FACTORY_PRESET_FILES}
    COMMENT "Packing the factory presets"
    VERBATIM)

# juce_add_binary_data insists that its sources exist when CMake configures. The archive is only
# made at build time, so a fresh build folder gets an empty stand-in dated 1970: older than every
# preset file, it is always replaced by the command above before the binary data is generated.
if(NOT EXISTS ${BRIMVALE_FACTORY_ARCHIVE})
    file(WRITE ${BRIMVALE_FACTORY_ARCHIVE} "")
    execute_process(COMMAND touch -d @0 ${BRIMVALE_FACTORY_ARCHIVE})
endif()

juce_add_binary_data(BrimvaleFactoryPresets
    HEADER_NAME BrimvaleFactoryPresets.h
    NAMESPACE BrimvaleFactoryPresetData
    SOURCES ${BRIMVALE_FACTORY_ARCHIVE})
# It goes into the plug-in's shared code: position independent, symbols hidden like the rest of it.
brimvale_internal_library(BrimvaleFactoryPresets)
# JUCE's generator step depends only on its list of input names, not on the inputs themselves:
# make it run again whenever the archive changes.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_BrimvaleFactoryPresets/JuceLibraryCode/BinaryData1.cpp
    DEPENDS ${BRIMVALE_FACTORY_ARCHIVE}
    APPEND)
