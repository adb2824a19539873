# `cmake --install` as a packager runs it, into a DESTDIR in the build folder, and the
# installed tree checked as a user meets it (tests/install/installed_tree.sh).
add_executable(render_through_host ${CMAKE_CURRENT_SOURCE_DIR}/install/render_through_host.cpp)
target_include_directories(render_through_host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin)
target_link_libraries(render_through_host PRIVATE kestrin_lv2host juce::juce_recommended_warning_flags)
add_dependencies(render_through_host Kestrin_LV2 Kestrin_Standalone)

add_test(NAME install_tree_is_the_bundle_program_entry_and_icons
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/installed_tree.sh
            "${PROJECT_BINARY_DIR}" "${KESTRIN_LV2_URI}" "${KESTRIN_LV2_INSTALL_DIR}"
            "$<TARGET_FILE_DIR:Kestrin_LV2>" "$<TARGET_FILE:render_through_host>"
            "${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME}")
set_tests_properties(install_tree_is_the_bundle_program_entry_and_icons PROPERTIES
    ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 120 LABELS install)

# The system-wide install as root and the per-user one as an unprivileged user, from one
# clone and in either order, with the README's commands. It builds a fresh copy of the
# sources as that user (the install test's targets, then the per-user build, with a ccache
# of its own): slow, so under a label of its own, clone, and started first (its COST) so
# that its build overlaps the other tests. Skips where it cannot switch user.
add_test(NAME install_system_wide_and_per_user_from_one_clone
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/installs_in_any_order.sh "${PROJECT_SOURCE_DIR}" "${KESTRIN_LV2_URI}")
set_tests_properties(install_system_wide_and_per_user_from_one_clone PROPERTIES
    TIMEOUT 1800 COST 300 LABELS clone SKIP_RETURN_CODE 77)
