#pragma once

// An editor on the kit frame for tests, over the stand-in processor.
#include "EditorRig.h"
#include "StandInProcessor.h"
#include "kt_EditorBase.h"

namespace kittest
{
class FrameEditor : public kt::EditorBase
{
public:
    using kt::EditorBase::EditorBase;

    void layoutContent (juce::Rectangle<int> area) override
    {
        lastContent = area;
        ++layouts;
    }

    juce::Rectangle<int> lastContent;
    int layouts = 0;
};

template <typename Editor>
using EditorRig = support::EditorRig<StandInProcessor, Editor>;
} // namespace kittest
