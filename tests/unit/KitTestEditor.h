#pragma once

// An editor on the kit frame for tests, and the processor it needs.
#include "KTArt.h"
#include "PluginProcessor.h"
#include "kt_EditorBase.h"

#include <memory>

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

inline kt::ArtSource realArt()
{
    return { KTArt::namedResourceList, KTArt::namedResourceListSize, KTArt::getNamedResource };
}

// Owns a processor and an editor on it, and tells the processor before the editor goes.
template <typename Editor>
struct EditorRig
{
    template <typename... Args>
    explicit EditorRig (Args&&... args) : editor (std::make_unique<Editor> (processor, std::forward<Args> (args)...))
    {
    }

    ~EditorRig()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::Image snapshot (float scale = 1.0f)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    KestrinProcessor processor;
    std::unique_ptr<Editor> editor;
};
} // namespace kittest
