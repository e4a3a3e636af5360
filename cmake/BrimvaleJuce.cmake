# Helpers for targets that compile JUCE's module sources next to our own.
#
# JUCE's modules arrive as INTERFACE libraries whose sources are compiled inside every target that
# links them, and JUCE's sources raise GCC 12 warnings. So warnings-as-errors cannot be a target
# option there: our own sources get them per file, and JUCE's headers are included as system
# headers so that they stay quiet inside our sources.

# Compile definitions every JUCE target of this project shares (Debian's JUCE 7.0.5 has no VST2
# headers, and we link neither WebKit, curl, FLAC nor Vorbis; the plug-in alone turns curl on, in
# product/Plugin).
set(BRIMVALE_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

# Adds our own sources to a JUCE target: warnings are errors in them, JUCE's headers are system ones.
function(brimvale_juce_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "${BRIMVALE_WARNING_FLAGS}")
    target_include_directories(${target} SYSTEM PRIVATE ${JUCE_MODULES_DIR})
endfunction()

# brimvale_juce: JUCE's modules compiled once for every program of the tree that is not the
# plug-in (the renderer, the test programs, the build-time tools), with VST3 and LV2 hosting. The
# plug-in compiles its own JUCE, with the plug-in client's settings (product/Plugin).
#
# JUCE's module targets compile their sources inside whatever links them, so they are linked
# privately here and the library hands its users only the configuration to compile against (the
# same definitions, JUCE's headers as system headers) and the compiled modules to link.
add_library(brimvale_juce STATIC)
target_link_libraries(brimvale_juce
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_basics
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
    PUBLIC
        ${CMAKE_DL_LIBS})
target_compile_definitions(brimvale_juce PUBLIC
    ${BRIMVALE_JUCE_DEFINITIONS}
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1)
target_compile_definitions(brimvale_juce INTERFACE $<TARGET_PROPERTY:brimvale_juce,COMPILE_DEFINITIONS>)
target_include_directories(brimvale_juce SYSTEM INTERFACE $<TARGET_PROPERTY:brimvale_juce,INCLUDE_DIRECTORIES>)
# Debian's JUCE decodes and encodes pictures with the system's libpng and libjpeg; only JUCE's own
# target functions link them, so a plain library links them itself.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(brimvale_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
elseif(WIN32)
    target_link_libraries(brimvale_juce PUBLIC brimvale_image_libraries)
endif()

# JUCE's LV2 hosting bundles the LV2 SDK's C libraries (serd, sord, lilv), which call their
# callbacks through pointers of another function type. Clang's UndefinedBehaviorSanitizer checks such
# calls (GCC's has no such check) and offers no run-time suppression for it: the check is left out
# of that one translation unit of JUCE's.
if(BRIMVALE_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_source_files_properties(${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp
        TARGET_DIRECTORY brimvale_juce PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
endif()

# A program (or library) of our own sources built on brimvale_juce, which brings JUCE's headers as
# system headers: warnings are errors target-wide, so that a precompiled header of the target is
# compiled with its sources' options (GCC refuses one made without -Wpedantic's definitions).
function(brimvale_juce_program target)
    target_sources(${target} PRIVATE ${ARGN})
    target_link_libraries(${target} PRIVATE brimvale_juce)
    brimvale_warnings(${target})
endfunction()

# JUCE's module headers come to some 180,000 lines in every one of our sources that includes them,
# nearly all of a source's compile time. Targets with many such sources compile them once, as a
# precompiled header, in the target's own JUCE configuration: the modules our sources include, the
# plug-in's (which bring the GUI and audio basics) and the audio file formats.
function(brimvale_precompile_juce target)
    target_precompile_headers(${target} PRIVATE <juce_audio_processors/juce_audio_processors.h>
        <juce_audio_formats/juce_audio_formats.h>)
endfunction()
