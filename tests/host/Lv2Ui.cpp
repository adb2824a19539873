/*
 * Finds a plug-in's X11 UI through lilv and embeds it as a host would: it opens an X display,
 * makes and maps a parent window, and loads the UI library with dlopen. It picks the descriptor
 * whose URI matches the UI found, then instantiates it with instance access, the parent window,
 * the shared URID map and the idle-interface feature. idle() drains the host window's pending X
 * events and makes one idle call. The destructor cleans up the UI before closing its library, then
 * destroys the window and closes the display.
 */
#include "Lv2Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <dlfcn.h>

namespace lv2test
{
// Takes the first UI of X11 type in lilv's list; with none, every path stays empty and found() is
// false.
UiBinary UiBinary::find (World& w, const LilvPlugin* plugin)
{
    UiBinary binary;
    LilvUIs* uis = lilv_plugin_get_uis (plugin);
    LilvNode* x11 = lilv_new_uri (w.world, LV2_UI__X11UI);

    LILV_FOREACH (uis, it, uis)
    {
        const LilvUI* ui = lilv_uis_get (uis, it);
        if (! lilv_ui_is_a (ui, x11))
            continue;
        // The file URIs become local paths for dlopen and instantiate; lilv allocates these
        // strings, hence the lilv_free calls below.
        char* library = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
        char* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);
        binary.uri = lilv_node_as_uri (lilv_ui_get_uri (ui));
        binary.pluginUri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));
        binary.libraryPath = library != nullptr ? library : "";
        binary.bundlePath = bundle != nullptr ? bundle : "";
        lilv_free (library);
        lilv_free (bundle);
        break;
    }

    lilv_node_free (x11);
    lilv_uis_free (uis);
    return binary;
}

namespace
{
// The UI would send the plug-in port writes through this; the plug-in needs none.
void ignoreWrite (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}
} // namespace

Ui::Ui (const UiBinary& binary, Instance& instance)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr || ! binary.found())
        return;

    const int screen = DefaultScreen (display);
    parent = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 560, 420, 0, BlackPixel (display, screen),
                                  BlackPixel (display, screen));
    XMapWindow (display, parent);
    // XSync makes the server create and map the parent before its id is handed to the UI.
    XSync (display, False);

    library = dlopen (binary.libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
    // Walks descriptor indices from 0 until the library returns null or a descriptor's URI matches
    // the UI found.
    for (uint32_t i = 0; entry != nullptr; ++i)
    {
        const auto* d = entry (i);
        if (d == nullptr)
            break;
        if (binary.uri == d->URI)
        {
            descriptor = d;
            break;
        }
    }
    if (descriptor == nullptr)
        return;

    auto& urids = UridMap::get();
    LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance.instance) };
    // LV2 passes the parent window as its X id cast to a pointer.
    LV2_Feature parentWindow { LV2_UI__parent, reinterpret_cast<void*> (static_cast<uintptr_t> (parent)) };
    LV2_Feature map { LV2_URID__map, &urids.mapFeature };
    LV2_Feature unmap { LV2_URID__unmap, &urids.unmapFeature };
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature* features[] = { &instanceAccess, &parentWindow, &map, &unmap, &idleFeature, nullptr };

    handle = descriptor->instantiate (descriptor, binary.pluginUri.c_str(), binary.bundlePath.c_str(), ignoreWrite, this,
                                      &widget, features);
    if (handle != nullptr && descriptor->extension_data != nullptr)
        idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
}

bool Ui::idle()
{
    // Whatever the server sent the host's own window is read and dropped.
    if (display != nullptr)
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    // The idle interface returns 0 to keep running, so a nonzero answer gives false, as does a UI
    // without the interface.
    return ok() && idleInterface != nullptr && idleInterface->idle (handle) == 0;
}

Ui::~Ui()
{
    // cleanup runs before dlclose, since the descriptor and its code live in the library.
    if (handle != nullptr)
        descriptor->cleanup (handle);
    if (library != nullptr)
        dlclose (library);
    if (display != nullptr)
    {
        if (parent != 0)
            XDestroyWindow (display, parent);
        XCloseDisplay (display);
    }
}
} // namespace lv2test
