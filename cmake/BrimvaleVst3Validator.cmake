# brimvale_vst3_validator: Steinberg's VST3 validator for the machine the tests run on (built from
# tests/vst3validator as a project of its own, with this build's toolchain), at
# BRIMVALE_VST3_VALIDATOR. The tests that run it depend on the target.
include(ExternalProject)
set(BRIMVALE_VST3_VALIDATOR_BUILD ${CMAKE_BINARY_DIR}/vst3validator)
set(BRIMVALE_VST3_VALIDATOR ${BRIMVALE_VST3_VALIDATOR_BUILD}/bin/validator${CMAKE_EXECUTABLE_SUFFIX})
set(brimvale_validator_args -DCMAKE_BUILD_TYPE=Release)
if(CMAKE_TOOLCHAIN_FILE)
    list(APPEND brimvale_validator_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
ExternalProject_Add(brimvale_vst3_validator
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/vst3validator
    BINARY_DIR ${BRIMVALE_VST3_VALIDATOR_BUILD}
    CMAKE_ARGS ${brimvale_validator_args}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target validator
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${BRIMVALE_VST3_VALIDATOR}
    # Its sources never change under a build: configure and build it once.
    BUILD_ALWAYS OFF
    EXCLUDE_FROM_ALL ON)
