# What `cmake --install` puts on the machine, under the prefix (or DESTDIR and the
# prefix): the LV2 bundle, the program as `kestrin`, its desktop entry and its icons.
# Nothing else: the tests, benchmarks, tools and static libraries stay in the build.
#
# Root installs system-wide from a user's build folder, and the user builds, tests and
# installs again from the same clone afterwards: an install writes nothing into the build
# folder but its list of installed files, install_manifest.txt (which the README's removal
# lines read). That list is made here, at configure time, by whoever configures: an install
# by root then writes into the user's file and leaves no file of root's behind.
include(GNUInstallDirs)
if(NOT EXISTS "${CMAKE_BINARY_DIR}/install_manifest.txt")
    file(TOUCH "${CMAKE_BINARY_DIR}/install_manifest.txt")
endif()

# Every rule is in one component, so that the install test can install it all with
# --component, which writes its own list (install_manifest_kestrin.txt) and leaves the
# user's alone. A rule given another component is not installed by that test: the test
# refuses a build that has one.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME kestrin)

# Hosts find LV2 bundles in <prefix>/lib/lv2 (and ~/.lv2), not in the multiarch library
# folder GNUInstallDirs would give. A string, not a path, so that a relative value stays
# relative to the prefix.
set(KESTRIN_LV2_INSTALL_DIR "lib/lv2" CACHE STRING
    "Where the ${KESTRIN_NAME}.lv2 bundle is installed: relative to the prefix, or absolute (e.g. $HOME/.lv2)")

# The bundle as JUCE's helper leaves it after the link: the module and its three TTL files.
set(KESTRIN_BUNDLE_DESTINATION "${KESTRIN_LV2_INSTALL_DIR}/${KESTRIN_NAME}.lv2")
install(TARGETS Kestrin_LV2 LIBRARY DESTINATION "${KESTRIN_BUNDLE_DESTINATION}")
install(FILES
        "$<TARGET_FILE_DIR:Kestrin_LV2>/manifest.ttl"
        "$<TARGET_FILE_DIR:Kestrin_LV2>/dsp.ttl"
        "$<TARGET_FILE_DIR:Kestrin_LV2>/ui.ttl"
    DESTINATION "${KESTRIN_BUNDLE_DESTINATION}")

# The program, under the lower-case name a command line expects.
install(PROGRAMS "$<TARGET_FILE:Kestrin_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME kestrin)

# The desktop entry starts the program by its installed path, which is known only at
# install time (`cmake --install --prefix` can differ from the configured prefix), so it
# is written and installed then (cmake/KestrinDesktopEntry.cmake), never into the build
# folder. The two folders as the install script sees them: a relative one under the
# prefix of that install.
foreach(dir BINDIR DATADIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(KESTRIN_INSTALL_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
        set(KESTRIN_INSTALL_${dir} "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
install(CODE "
    set(KESTRIN_NAME [[${KESTRIN_NAME}]])
    set(KESTRIN_DESCRIPTION [[${KESTRIN_DESCRIPTION}]])
    set(KESTRIN_INSTALLED_PROGRAM \"${KESTRIN_INSTALL_BINDIR}/kestrin\")
    set(KESTRIN_DESKTOP_TEMPLATE [[${CMAKE_CURRENT_SOURCE_DIR}/plugin/standalone/kestrin.desktop.in]])
    set(KESTRIN_DESKTOP_DESTINATION \"${KESTRIN_INSTALL_DATADIR}/applications\")")
install(SCRIPT cmake/KestrinDesktopEntry.cmake)

# The icon the entry names, at every size drawn (tools/art/icons.py), in the hicolor theme.
file(GLOB KESTRIN_ICON_SIZES RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/plugin/art/icons"
     "${CMAKE_CURRENT_SOURCE_DIR}/plugin/art/icons/*x*")
foreach(size IN LISTS KESTRIN_ICON_SIZES)
    install(FILES "plugin/art/icons/${size}/kestrin.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()
