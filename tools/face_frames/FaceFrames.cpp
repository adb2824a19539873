// Renders the device face over the embedded art while a scripted scenario plays, frame by
// frame, to PNG files at pixel scale 1 and 2: a way to look at the motion without a host.
//
//   kestrin_face_frames SCENARIO OUTDIR [--every N] [--from TICK] [--to TICK] [--charge-to PERCENT]
//
// SCENARIO is one of the face tests' scenarios (Silence, MusicAtHalf, DyingAt5, Empty,
// MusicThenSilence). Every N-th tick from TICK up to TICK is written as
// OUTDIR/SCENARIO-TICK-1x.png and -2x.png. --charge-to moves the charge evenly from the
// scenario's own to PERCENT over the scenario, to show the battery changing state.
#include "CommandLineNumbers.h"
#include "FaceScenarios.h"
#include "PluginEditor.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace
{
// Prints why the command line cannot be used, then the usage; returns the exit code.
int refuse (const std::string& why)
{
    std::fprintf (stderr, "kestrin_face_frames: %s\n", why.c_str());
    std::fprintf (stderr, "usage: kestrin_face_frames SCENARIO OUTDIR [--every N] [--from TICK] [--to TICK] "
                          "[--charge-to PERCENT]\nscenarios:");
    for (const auto& s : facetest::scenarios())
        std::fprintf (stderr, " %s", s.name);
    std::fprintf (stderr, "\n");
    return 2;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return refuse ("SCENARIO and OUTDIR are needed");

    const auto* scenario = facetest::findScenario (argv[1]);
    if (scenario == nullptr)
        return refuse (std::string ("unknown scenario \"") + argv[1] + "\"");

    int every = 10, from = 0, to = scenario->ticks - 1;
    float chargeTo = scenario->charge;
    for (int i = 3; i < argc; i += 2)
    {
        const std::string option (argv[i]);
        if (option != "--every" && option != "--from" && option != "--to" && option != "--charge-to")
            return refuse ("unknown option \"" + option + "\"");
        if (i + 1 == argc)
            return refuse (option + " needs a value");

        const char* value = argv[i + 1];
        if (option == "--charge-to")
        {
            const auto percent = cmdline::decimalNumber (value);
            if (! percent)
                return refuse (option + " takes a number of percent, not \"" + value + "\"");
            chargeTo = *percent;
            continue;
        }

        // --every counts ticks between frames, so it must be 1 or more; --from and --to are ticks.
        const bool isEvery = option == "--every";
        const auto ticks = cmdline::wholeNumber (value, isEvery ? 1 : std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max());
        if (! ticks)
            return refuse (option + " takes a whole number of ticks" + (isEvery ? ", 1 or more" : "") + ", not \""
                           + value + "\"");
        if (isEvery)
            every = *ticks;
        else if (option == "--from")
            from = *ticks;
        else
            to = *ticks;
    }

    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    if (! dir.createDirectory())
    {
        std::fprintf (stderr, "cannot make %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    KestrinProcessor processor;
    facetest::setCharge (processor, scenario->charge);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* face = dynamic_cast<KestrinEditor*> (editor.get());
    if (face == nullptr || ! face->hasFace())
    {
        std::fprintf (stderr, "the face did not open\n");
        return 1;
    }

    int written = 0;
    for (int tick = 0; tick <= to && tick < scenario->ticks; ++tick)
    {
        if (chargeTo != scenario->charge)
        {
            const float along = static_cast<float> (tick) / static_cast<float> (juce::jmax (1, scenario->ticks - 1));
            facetest::setCharge (processor, scenario->charge + (chargeTo - scenario->charge) * along);
        }

        facetest::feed (processor, *scenario, tick);
        face->stepForTool (1.0f / 60.0f);

        if (tick < from || (tick - from) % every != 0)
            continue;

        for (const int scale : { 1, 2 })
        {
            const auto image = face->createComponentSnapshot (face->getLocalBounds(), true, static_cast<float> (scale));
            const auto name = juce::String (scenario->name) + "-" + juce::String (tick).paddedLeft ('0', 4) + "-"
                              + juce::String (scale) + "x.png";
            if (! writePng (image, dir.getChildFile (name)))
            {
                std::fprintf (stderr, "cannot write %s\n", name.toRawUTF8());
                return 1;
            }
            ++written;
        }
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    std::printf ("%d frames in %s\n", written, dir.getFullPathName().toRawUTF8());
    return 0;
}
