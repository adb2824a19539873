// The Standalone program's application class. It is JUCE's stock one with four changes:
// without a display it runs the plug-in holder alone instead of building a window;
// SIGTERM asks the application to quit the ordinary way, saving its state; a settings
// file that cannot be read safely is set aside before JUCE reads it; and the window hands
// the keyboard focus on to the editor's first control.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "SettingsFileCheck.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
std::atomic<bool> terminationRequested { false };

extern "C" void onTerminationSignal (int)
{
    terminationRequested.store (true);
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// JUCE's window, which takes the keyboard focus itself when the desktop gives it the focus
// while nothing inside it had it, as on opening. Held by the window, the focus goes
// nowhere: the arrow keys reach no control and Tab moves only from a component inside.
// This one passes it on to the editor's first control (as a click on the editor's bare
// background does), so the keyboard works from the first frame. A plug-in's editor in a
// host leaves the keys to the host until it is clicked; this is the program's own window.
class KestrinWindow final : public juce::StandaloneFilterWindow
{
public:
    using StandaloneFilterWindow::StandaloneFilterWindow;

private:
    void focusGained (FocusChangeType cause) override
    {
        StandaloneFilterWindow::focusGained (cause);
        if (! hasKeyboardFocus (false))
            return;
        // The active editor is null while one is being replaced ("Reset to default state").
        if (auto* processor = getAudioProcessor())
            if (auto* editor = processor->getActiveEditor(); editor != nullptr && isParentOf (editor) && editor->isShowing())
                editor->grabKeyboardFocus();
    }
};
} // namespace

class KestrinStandaloneApp : public juce::JUCEApplication,
                             private juce::Timer
{
public:
    KestrinStandaloneApp()
    {
        settingsOptions.applicationName = getApplicationName();
        settingsOptions.filenameSuffix = ".settings";
        settingsOptions.folderName = "~/.config";
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset (&action.sa_mask);
        sigaction (SIGTERM, &action, nullptr);
        startTimer (100);
        openSettings();

        if (hasDisplay())
        {
            mainWindow = std::make_unique<KestrinWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                settings.get(), false);
            mainWindow->setVisible (true);
        }
        else
        {
            holder = std::make_unique<juce::StandalonePluginHolder> (settings.get(), false);
        }
    }

    void shutdown() override
    {
        stopTimer();
        mainWindow = nullptr;
        holder = nullptr;
        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();
        else if (holder != nullptr)
            holder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    // The settings file, checked first: one that cannot be read safely is moved aside and
    // the program starts with defaults. Should the move fail, the program runs on settings
    // kept in memory only, so the file is never overwritten.
    void openSettings()
    {
        const auto file = settingsOptions.getDefaultFile();
        const auto problem = kestrin::settingsFile::problem (file);
        if (problem.isEmpty())
        {
            settings = std::make_unique<juce::PropertiesFile> (file, settingsOptions);
            return;
        }

        const auto aside = kestrin::settingsFile::setAside (file);
        std::cerr << getApplicationName() << ": the settings file " << file.getFullPathName()
                  << " cannot be read safely (" << problem << "); "
                  << (aside != juce::File() ? "moved it to " + aside.getFullPathName() + " and starting with default settings"
                                            : juce::String ("it could not be moved aside, so default settings are used and not saved"))
                  << std::endl;
        settings = std::make_unique<juce::PropertiesFile> (aside != juce::File() ? file : juce::File(), settingsOptions);
    }

    void timerCallback() override
    {
        if (terminationRequested.exchange (false))
            systemRequestedQuit();
    }

    juce::PropertiesFile::Options settingsOptions;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
};

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new KestrinStandaloneApp();
}
