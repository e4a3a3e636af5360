# Debian's hardening for the Linux binaries, which the packages carry and lintian checks: the flags
# dpkg-buildflags gives with every hardening feature on (the stack protector, the C library's
# fortified calls, format checks, relocations read-only and bound at load), less its -g and -O2: the
# build keeps its own optimisation, whose output the reference renders hold bit for bit, and puts no
# debug information in the packages. Source paths in the binaries are written relative to the tree.
find_program(BRIMVALE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(brimvale_dpkg_buildflags name out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_${name}_MAINT_STRIP=-g -O2"
            ${BRIMVALE_DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()
brimvale_dpkg_buildflags(CPPFLAGS BRIMVALE_HARDENING_CPPFLAGS)
brimvale_dpkg_buildflags(CXXFLAGS BRIMVALE_HARDENING_CXXFLAGS)
brimvale_dpkg_buildflags(LDFLAGS BRIMVALE_HARDENING_LDFLAGS)
add_compile_options(${BRIMVALE_HARDENING_CPPFLAGS} ${BRIMVALE_HARDENING_CXXFLAGS})
add_link_options(${BRIMVALE_HARDENING_LDFLAGS})
