# Helpers for targets that compile JUCE's module sources next to our own.
#
# JUCE's modules arrive as INTERFACE libraries whose sources are compiled inside every target that
# links them, and JUCE's sources raise GCC 12 warnings. So warnings-as-errors cannot be a target
# option there: our own sources get them per file, and JUCE's headers are included as system
# headers so that they stay quiet inside our sources.

set(BRIMVALE_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Werror)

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
