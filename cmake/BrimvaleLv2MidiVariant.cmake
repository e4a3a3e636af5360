# Adds the MIDI-input variant to the LV2 bundle, after JUCE's helper has written the bundle's Turtle
# for the plug-in itself: the same binary's second descriptor, with the same ports, parameters, state
# and editor, whose event input also takes MIDI.
#
#   cmake -DBUNDLE=<bundle folder> -DURI=<the plug-in's URI>
#         -DMIDI_URI=<the variant's URI> -DMIDI_NAME=<its name> -P BrimvaleLv2MidiVariant.cmake
#
# Writes dsp_midi.ttl (dsp.ttl with the variant's subject, name and MIDI input) and adds the variant
# to manifest.ttl.
foreach(argument BUNDLE URI MIDI_URI MIDI_NAME)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "BrimvaleLv2MidiVariant.cmake needs -D${argument}=...")
    endif()
endforeach()

file(READ "${BUNDLE}/dsp.ttl" dsp)

# Replaces the one occurrence of `from` in `text` with `to`; anything else means JUCE wrote a
# description this script does not know, which must not pass unnoticed.
function(replace_once text from to out)
    string(FIND "${${text}}" "${from}" first)
    string(FIND "${${text}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "dsp.ttl: expected exactly one \"${from}\"")
    endif()
    string(REPLACE "${from}" "${to}" result "${${text}}")
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

replace_once(dsp "<${URI}>\n" "<${MIDI_URI}>\n" dsp)
string(REGEX MATCH "\tdoap:name \"[^\"]*\" ;\n" name "${dsp}")
if(name STREQUAL "")
    message(FATAL_ERROR "dsp.ttl: no doap:name")
endif()
replace_once(dsp "${name}" "\tdoap:name \"${MIDI_NAME}\" ;\n" dsp)
# The event input is the only port that takes transport; the plug-in itself declares no MIDI there.
replace_once(dsp "atom:supports\n\t\t\tpatch:Message ,\n\t\t\ttime:Position ;"
    "atom:supports\n\t\t\tmidi:MidiEvent ,\n\t\t\tpatch:Message ,\n\t\t\ttime:Position ;" dsp)
file(WRITE "${BUNDLE}/dsp_midi.ttl" "${dsp}")

file(READ "${BUNDLE}/manifest.ttl" manifest)
# The library as JUCE names it (its name escaped as a URI reference).
string(REGEX MATCH "lv2:binary <[^>]*>" binary "${manifest}")
if(binary STREQUAL "")
    message(FATAL_ERROR "manifest.ttl: no lv2:binary")
endif()
string(FIND "${manifest}" "<${MIDI_URI}>" known)
if(known EQUAL -1)
    file(APPEND "${BUNDLE}/manifest.ttl"
        "<${MIDI_URI}>\n"
        "\ta lv2:Plugin ;\n"
        "\t${binary} ;\n"
        "\trdfs:seeAlso <dsp_midi.ttl> .\n"
        "\n")
endif()
