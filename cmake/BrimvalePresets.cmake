# The preset library (ui/Preset), the factory preset archive and the preset library's tests.
#
# Defines:
#   BRIMVALE_PRESET_SOURCES  the ui/Preset sources, for the plug-in target (which also needs
#                            KorvenFontData and the ui/ include folder)
#   BrimvaleFactoryPresets   binary data: namespace BrimvaleFactoryPresetData, header
#                            "BrimvaleFactoryPresets.h", resource FactoryPresets_zip / FactoryPresets_zipSize
#   brimvale_preset_tests    the preset library's test program (with BRIMVALE_TESTS)

file(GLOB BRIMVALE_PRESET_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/ui/Preset/*.cpp)

# The "USER" picture comes from the interface's embedded resources (KorvenFontData).
include(${PROJECT_SOURCE_DIR}/ui/Binaries/FontData.cmake)

# The factory presets in archive order: the order the catalogue was first published in.
set(BRIMVALE_FACTORY_PRESET_NAMES
    "Restless" "Shift" "Hunter" "Ternary Cutter" "Montelson" "Techno" "Soft Hard" "Groovyxtrem"
    "Punch" "Math" "Is That Too Much?" "The Gater" "Muffled" "Triplets" "Sub" "Deep" "Groove"
    "Distortion" "Jig" "Short" "Hip hop" "Lazers" "Industrial" "Two bars drop" "Peaky Destruction"
    "Giant Steps" "Zap" "Rave" "Shuffle" "Polyrythm")
set(BRIMVALE_FACTORY_PRESET_FILES)
foreach(name IN LISTS BRIMVALE_FACTORY_PRESET_NAMES)
    list(APPEND BRIMVALE_FACTORY_PRESET_FILES "${PROJECT_SOURCE_DIR}/resources/presets/${name}.bvprs")
endforeach()

# A small host tool that writes the archive with JUCE's ZIP writer (no external zip program).
add_executable(brimvale_pack_presets)
brimvale_juce_sources(brimvale_pack_presets ${PROJECT_SOURCE_DIR}/tools/PackPresets/PackPresets.cpp)
target_compile_definitions(brimvale_pack_presets PRIVATE ${BRIMVALE_JUCE_DEFINITIONS} JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(brimvale_pack_presets PRIVATE juce::juce_core)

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
set_target_properties(BrimvaleFactoryPresets PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
# JUCE's generator step depends only on its list of input names, not on the inputs themselves:
# make it run again whenever the archive changes.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_BrimvaleFactoryPresets/JuceLibraryCode/BinaryData1.cpp
    DEPENDS ${BRIMVALE_FACTORY_ARCHIVE}
    APPEND)

if(BRIMVALE_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    enable_testing()

    file(GLOB BRIMVALE_PRESET_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/preset/*.cpp)
    add_executable(brimvale_preset_tests)
    brimvale_juce_sources(brimvale_preset_tests ${BRIMVALE_PRESET_SOURCES} ${BRIMVALE_PRESET_TEST_SOURCES}
        ${PROJECT_SOURCE_DIR}/tests/support/JuceTestMain.cpp)
    target_include_directories(brimvale_preset_tests PRIVATE ${PROJECT_SOURCE_DIR}/ui ${PROJECT_SOURCE_DIR}/tests/preset)
    target_compile_definitions(brimvale_preset_tests PRIVATE
        ${BRIMVALE_JUCE_DEFINITIONS}
        JUCE_STANDALONE_APPLICATION=1
        BRIMVALE_TEST_HOME_PREFIX="brimvale-preset-tests"
        BRIMVALE_FACTORY_PRESET_FOLDER="${PROJECT_SOURCE_DIR}/resources/presets")
    target_link_libraries(brimvale_preset_tests PRIVATE
        BrimvaleFactoryPresets
        KorvenFontData
        brimvale_engine
        juce::juce_audio_processors
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
        # Debian's JUCE decodes images with the system libpng and libjpeg.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        GTest::gtest)
    gtest_discover_tests(brimvale_preset_tests DISCOVERY_TIMEOUT 60)
endif()
