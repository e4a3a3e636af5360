# The interface library's own embedded resources: the four Oswald weights (with their OFL licence
# in resources/fonts) and the user-presets picture, as the binary-data library KorvenFontData
# (namespace FontData, header "FontData.h", with getNamedResource /
# getNamedResourceOriginalFilename). A product's logos are the product's own (see product/Plugin).
# It goes into the plug-in's shared code, so it is position independent and hides its symbols like
# the rest of the plug-in.
include_guard(GLOBAL)

juce_add_binary_data(KorvenFontData
    HEADER_NAME FontData.h
    NAMESPACE FontData
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/images/USER.png
        ${PROJECT_SOURCE_DIR}/resources/fonts/Oswald-Bold.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/Oswald-ExtraLight.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/Oswald-Light.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/Oswald-Regular.ttf)

brimvale_internal_library(KorvenFontData)
