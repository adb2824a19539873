# kestrin_juce: the JUCE modules as one static library, compiled as the plug-in's shared
# code would compile them. The modules read the plug-in's settings (JucePlugin_Build_*,
# JUCE_STANDALONE_APPLICATION and the other JucePlugin_* values), so they get the very
# definitions juce_add_plugin gave the Kestrin target, plus the project's JUCE options.
add_library(kestrin_juce STATIC)

target_link_libraries(kestrin_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_gui_extra
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        PkgConfig::KESTRIN_CODECS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

get_target_property(kestrin_plugin_definitions Kestrin COMPILE_DEFINITIONS)
target_compile_definitions(kestrin_juce PRIVATE
    ${kestrin_plugin_definitions}
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    "KT_HOME_PAGE=\"${KESTRIN_HOME_PAGE_TRIMMED}\""
    "KT_WEB_DOMAIN=\"${KESTRIN_WEB_DOMAIN}\"")
target_include_directories(kestrin_juce PRIVATE $<TARGET_PROPERTY:Kestrin,JUCE_GENERATED_SOURCES_DIRECTORY>)

# Whatever includes a JUCE header must see what the modules were compiled with.
target_compile_definitions(kestrin_juce INTERFACE $<TARGET_PROPERTY:kestrin_juce,COMPILE_DEFINITIONS>)
target_include_directories(kestrin_juce INTERFACE $<TARGET_PROPERTY:kestrin_juce,INCLUDE_DIRECTORIES>)

# As the shared code: the LV2 module exports only what its wrapper marks visible.
set_target_properties(kestrin_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
