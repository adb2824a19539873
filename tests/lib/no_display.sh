# "No display" for the tests, benches and tools that run without one (source this file;
# tests/CMakeLists.txt reads the name from here for every test's DISPLAY).
#
# An empty or unset DISPLAY is not "no display": JUCE then opens ":0.0", so a program
# started so lands on whatever X server holds :0 (a desktop, someone's Xvfb) and dies
# with an X I/O error when that server goes away. This name has no colon, so libX11
# refuses it while parsing it, before any socket, host look-up or wait; and no X server
# can ever listen under it. JUCE then finds no display, as on a machine without X.
KESTRIN_NO_DISPLAY=no-display

# "${without_display[@]}" [NAME=VALUE...] PROGRAM [ARGS...] runs PROGRAM with no display it
# could reach. It is env, which execs PROGRAM in place: started with &, $! is PROGRAM.
without_display=(env -u WAYLAND_DISPLAY "DISPLAY=$KESTRIN_NO_DISPLAY")
