// Compiled into everything that links kestrin_plugin_code, with that program's own
// definitions: it must see the plug-in's shared-code settings, which a link order
// with Kestrin before kt loses without a word.

#if ! defined(JUCE_SHARED_CODE) || ! defined(JucePlugin_Build_Standalone) || ! defined(JucePlugin_Build_LV2)
    #error "built without the plug-in's shared-code definitions: link kestrin_plugin_code"
#endif
