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
