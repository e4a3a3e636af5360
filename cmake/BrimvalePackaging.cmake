# Release packages from this build (scripts/package.sh runs CPack):
#   korven-brimvale_<version>_amd64.deb              bundles in /usr/lib/{vst3,lv2,clap}, programs
#                                                    in /usr/bin, menu entry, icon, manuals, docs
#   korven-brimvale-<version>-linux-x86_64.tar.gz    the same files under one folder, with
#                                                    install.sh for the user's own folders
# Only the component "brimvale" is packaged: the vendored CLAP projects bring install rules of their
# own (headers, CMake files) that have no place in a plug-in package.

if(NOT TARGET KorvenBrimvale_VST3 OR NOT TARGET KorvenBrimvale_LV2 OR NOT TARGET KorvenBrimvale_CLAP
   OR NOT TARGET brimvale-render)
    return()
endif()

# Installing builds only what is installed, never the whole tree (tests, benchmarks):
# scripts/package.sh builds the installed targets first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(BRIMVALE_PACKAGE korven-brimvale)
set(BRIMVALE_DOC_DIR share/doc/${BRIMVALE_PACKAGE})
# Plug-in modules and bundle contents are data to the system, not programs: read-only for all.
set(BRIMVALE_DATA_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(BRIMVALE_FOLDER_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The bundles as JUCE built them ("KORVEN Brimvale.vst3", "KORVEN Brimvale.lv2").
foreach(format VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:KorvenBrimvale_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/${folder} COMPONENT brimvale
        FILE_PERMISSIONS ${BRIMVALE_DATA_PERMISSIONS}
        DIRECTORY_PERMISSIONS ${BRIMVALE_FOLDER_PERMISSIONS})
endforeach()
install(FILES "$<TARGET_FILE:KorvenBrimvale_CLAP>" DESTINATION lib/clap COMPONENT brimvale
    PERMISSIONS ${BRIMVALE_DATA_PERMISSIONS})

# Programs get Debian's lower-case names without spaces.
install(PROGRAMS "$<TARGET_FILE:KorvenBrimvale_Standalone>" DESTINATION bin RENAME ${BRIMVALE_PACKAGE}
    COMPONENT brimvale)
install(PROGRAMS "$<TARGET_FILE:brimvale-render>" DESTINATION bin COMPONENT brimvale)

# Installed stripped, as Debian wants programs and plug-in modules (CPack strips only what
# install(TARGETS) installs, and the bundles are installed as folders).
install(CODE [[
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(GLOB_RECURSE elves "${root}/bin/*" "${root}/lib/*.so" "${root}/lib/*.clap")
    foreach(file IN LISTS elves)
        execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note
            "${file}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
]] COMPONENT brimvale)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${BRIMVALE_PACKAGE}.desktop DESTINATION share/applications
    COMPONENT brimvale)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/BrimvaleLogo.svg
    DESTINATION share/icons/hicolor/scalable/apps RENAME ${BRIMVALE_PACKAGE}.svg COMPONENT brimvale)

# Manual pages and the changelog go in compressed, as Debian's policy wants them (gzip -n: no name
# or time stamp, so the same sources give the same package).
find_program(BRIMVALE_GZIP gzip REQUIRED)
set(BRIMVALE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(BRIMVALE_COMPRESSED)
foreach(page ${BRIMVALE_PACKAGE}.1 brimvale-render.1 changelog)
    add_custom_command(OUTPUT ${BRIMVALE_PACKAGING_OUT}/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BRIMVALE_PACKAGING_OUT}
        COMMAND ${BRIMVALE_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/${page} > ${BRIMVALE_PACKAGING_OUT}/${page}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page} VERBATIM)
    list(APPEND BRIMVALE_COMPRESSED ${BRIMVALE_PACKAGING_OUT}/${page}.gz)
endforeach()
add_custom_target(brimvale_package_files DEPENDS ${BRIMVALE_COMPRESSED})
install(FILES ${BRIMVALE_PACKAGING_OUT}/${BRIMVALE_PACKAGE}.1.gz ${BRIMVALE_PACKAGING_OUT}/brimvale-render.1.gz
    DESTINATION share/man/man1 COMPONENT brimvale)
install(FILES ${BRIMVALE_PACKAGING_OUT}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
    ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/INSTALL-plugin.md ${PROJECT_SOURCE_DIR}/docs/RENDER.md
    ${PROJECT_SOURCE_DIR}/resources/fonts/OFL.txt
    DESTINATION ${BRIMVALE_DOC_DIR} COMPONENT brimvale)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${BRIMVALE_PACKAGE}.lintian-overrides
    DESTINATION share/lintian/overrides RENAME ${BRIMVALE_PACKAGE} COMPONENT brimvale)
# The archive's own installer, at its top (never in the .deb).
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/install.sh DESTINATION . COMPONENT archive)

set(CPACK_PACKAGE_NAME ${BRIMVALE_PACKAGE})
set(CPACK_PACKAGE_VENDOR "KORVEN")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tempo-synced kick and ducker plug-in (VST3, LV2, CLAP)")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://korven.audio")
set(CPACK_PACKAGE_CONTACT "KORVEN <support@korven.audio>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
# Per generator: which components and where (packaging/CPackOptions.cmake).
set(BRIMVALE_CPACK_BINARY_DIR ${CMAKE_BINARY_DIR})
set(BRIMVALE_ARCHIVE_NAME "${BRIMVALE_PACKAGE}-${PROJECT_VERSION}-linux-x86_64")
configure_file(${PROJECT_SOURCE_DIR}/packaging/CPackOptions.cmake.in ${CMAKE_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackOptions.cmake)

set(CPACK_DEBIAN_FILE_NAME "${BRIMVALE_PACKAGE}_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description under the summary line (CPack indents it and marks the empty line).
set(CPACK_PACKAGE_DESCRIPTION "KORVEN Brimvale makes a track pump in time with the song: a 16-step sequencer
locked to the host's tempo fires a synthesised kick, and a ducker listening to
that kick pulls the track down and lets it breathe back up. The kick can be
mixed in or kept as a ghost that only drives the ducking, and is also sent
alone to a second stereo output. MIDI notes can fire it too.

This package holds the VST3, LV2 and CLAP plug-ins, the Standalone program
and brimvale-render, which runs audio files through the plug-in.")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

include(CPack)
