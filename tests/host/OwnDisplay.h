#pragma once

// A desktop of the test's own: an Xvfb server on a display number the server picks itself
// (so tests running side by side never share one), with a window manager on it, as a
// desktop has (JUCE's windows rely on the atoms a window manager makes). Both end when
// this goes.

#include <string>

#include <sys/types.h>

namespace lv2test
{
class OwnDisplay
{
public:
    OwnDisplay();  // starts both; name() is empty when the desktop did not come up
    ~OwnDisplay(); // ends both

    OwnDisplay (const OwnDisplay&) = delete;
    OwnDisplay& operator= (const OwnDisplay&) = delete;

    // The display's name, such as ":99".
    const std::string& name() const { return displayName; }

private:
    pid_t server = -1, windowManager = -1;
    std::string displayName;

    bool startServer();
    bool startWindowManager();
};
} // namespace lv2test
