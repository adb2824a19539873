#pragma once

// A plug-in's X11 UI as a host embeds it: a parent window of the host's own, the UI made
// in it with access to the running instance, and idled at the host's pace. A host makes,
// idles and frees its UI on its UI thread; so must the user of this class, on one thread.

#include "Lv2Host.h"

#include <lv2/ui/ui.h>

#include <string>

typedef struct _XDisplay Display;

namespace lv2test
{
// Where the plug-in's X11 UI is, found through the world (on the thread that owns it).
struct UiBinary
{
    std::string uri, pluginUri, bundlePath, libraryPath;

    static UiBinary find (World&, const LilvPlugin*);
    bool found() const { return ! libraryPath.empty(); }
};

class Ui
{
public:
    // Opens a connection to DISPLAY, makes and maps a parent window, and makes the UI in it.
    Ui (const UiBinary&, Instance&);
    ~Ui();

    Ui (const Ui&) = delete;
    Ui& operator= (const Ui&) = delete;

    bool ok() const { return handle != nullptr; }

    // One idle call, as a host makes at its UI's rate; false when the UI asks to be closed.
    bool idle();

private:
    Display* display = nullptr;
    unsigned long parent = 0;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
};
} // namespace lv2test
