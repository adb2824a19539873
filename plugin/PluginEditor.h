#pragma once

#include "PluginProcessor.h"
#include "kt_common.h"

// Kestrin's editor on the kit frame. Until the device face exists it shows the plain
// Charge knob, square and centred in the frame's content area.
class KestrinEditor : public kt::EditorBase
{
public:
    explicit KestrinEditor (KestrinProcessor& p);
    ~KestrinEditor() override;

    void layoutContent (juce::Rectangle<int> area) override;

    kt::Knob knob;
};
