# What `cmake --install` puts on the machine, under the prefix (or DESTDIR and the
# prefix): the LV2 bundle, the program as `kestrin`, its desktop entry and its icons.
# Nothing else: the tests, benchmarks, tools and static libraries stay in the build.
include(GNUInstallDirs)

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
# is written then, into the build folder, and installed from there.
set(KESTRIN_DESKTOP_FILE "${CMAKE_CURRENT_BINARY_DIR}/desktop/kestrin.desktop")
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(KESTRIN_INSTALLED_PROGRAM "${CMAKE_INSTALL_BINDIR}/kestrin")
else()
    set(KESTRIN_INSTALLED_PROGRAM "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrin")
endif()
install(CODE "
    set(KESTRIN_NAME [[${KESTRIN_NAME}]])
    set(KESTRIN_DESCRIPTION [[${KESTRIN_DESCRIPTION}]])
    set(KESTRIN_INSTALLED_PROGRAM \"${KESTRIN_INSTALLED_PROGRAM}\")
    set(KESTRIN_DESKTOP_TEMPLATE [[${CMAKE_CURRENT_SOURCE_DIR}/plugin/standalone/kestrin.desktop.in]])
    set(KESTRIN_DESKTOP_FILE [[${KESTRIN_DESKTOP_FILE}]])")
install(SCRIPT cmake/KestrinDesktopEntry.cmake)
install(FILES "${KESTRIN_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The icon the entry names, at every size drawn (tools/art/icons.py), in the hicolor theme.
file(GLOB KESTRIN_ICON_SIZES RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/plugin/art/icons"
     "${CMAKE_CURRENT_SOURCE_DIR}/plugin/art/icons/*x*")
foreach(size IN LISTS KESTRIN_ICON_SIZES)
    install(FILES "plugin/art/icons/${size}/kestrin.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps")
endforeach()
