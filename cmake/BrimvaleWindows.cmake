# What a Windows x64 build needs beyond the shared tree, cross-compiled with MinGW-w64
# (cmake/toolchains/windows-x64-mingw.cmake, scripts/build-windows.sh).

# Every binary carries its own C and C++ runtimes and threads, so that it needs nothing but the
# system's DLLs: a producer installs no MinGW runtime beside a plug-in.
add_link_options(-static -static-libgcc -static-libstdc++)
# Released binaries without their symbol tables, as the Linux packages strip theirs.
add_link_options($<$<CONFIG:Release>:-s>)

# The Windows ABI aligns the stack to 16 bytes only, and GCC spills AVX registers there with
# aligned moves that fault when the stack is not 32-byte aligned. The assembler turns every aligned
# vector move into an unaligned one, which costs nothing on aligned data.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# Debian's JUCE decodes and encodes pictures with libpng, libjpeg and zlib instead of its bundled
# copies. Debian packages only zlib for MinGW; scripts/build-windows.sh builds the other two from
# Debian's sources, static, into BRIMVALE_MINGW_PREFIX (found through the toolchain's root paths).
# Each is linked by its static library's name: an import library would make the binaries need DLLs.
find_path(BRIMVALE_PNG_INCLUDE_DIR png.h REQUIRED)
find_library(BRIMVALE_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(BRIMVALE_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library(BRIMVALE_ZLIB_LIBRARY NAMES libz.a REQUIRED)
add_library(brimvale_image_libraries INTERFACE)
target_include_directories(brimvale_image_libraries SYSTEM INTERFACE ${BRIMVALE_PNG_INCLUDE_DIR})
target_link_libraries(brimvale_image_libraries INTERFACE
    ${BRIMVALE_PNG_LIBRARY} ${BRIMVALE_JPEG_LIBRARY} ${BRIMVALE_ZLIB_LIBRARY})

# The transport library reads LV2's atoms (for the Linux LV2, which Windows builds do not make) and
# includes LV2's headers, which are plain C and the same for every platform; the cross compiler
# does not search the build machine's /usr/include, which must not be mixed with MinGW's. A folder of
# the build holds a link to LV2's headers alone.
set(BRIMVALE_LV2_HEADERS ${CMAKE_BINARY_DIR}/lv2-headers)
find_path(BRIMVALE_HOST_LV2_DIR lv2/atom/atom.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${BRIMVALE_LV2_HEADERS})
file(CREATE_LINK ${BRIMVALE_HOST_LV2_DIR}/lv2 ${BRIMVALE_LV2_HEADERS}/lv2 SYMBOLIC)
