#pragma once

// Owns a processor and an editor on it, and tells the processor before the editor goes.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace support
{
template <typename Processor, typename Editor>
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

    EditorRig (const EditorRig&) = delete;
    EditorRig& operator= (const EditorRig&) = delete;

    juce::Image snapshot (float scale = 1.0f)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    Processor processor;
    std::unique_ptr<Editor> editor;
};
} // namespace support
