# The Standalone program as a person starts it: on a virtual display, and with none.
add_test(NAME standalone_window_under_xvfb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/standalone/window_under_xvfb.sh
            "$<TARGET_FILE:Kestrin_Standalone>" "${CMAKE_CURRENT_BINARY_DIR}/standalone-window.png")
set_tests_properties(standalone_window_under_xvfb PROPERTIES ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 120 LABELS display)

add_test(NAME standalone_runs_without_display
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/standalone/runs_without_display.sh "$<TARGET_FILE:Kestrin_Standalone>")
set_tests_properties(standalone_runs_without_display PROPERTIES TIMEOUT 60 LABELS display
    ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}")

# Settings files that once hung or crashed the program at start are set aside.
add_test(NAME standalone_sets_unsafe_settings_aside
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/standalone/settings_set_aside.sh "$<TARGET_FILE:Kestrin_Standalone>")
set_tests_properties(standalone_sets_unsafe_settings_aside PROPERTIES TIMEOUT 90 LABELS display
    ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}")

# One that cannot be moved aside, its folder read-only, stays as it is and nothing is saved.
add_test(NAME standalone_keeps_unsafe_settings_in_unwritable_folder
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/standalone/settings_kept_in_unwritable_folder.sh
            "$<TARGET_FILE:Kestrin_Standalone>")
set_tests_properties(standalone_keeps_unsafe_settings_in_unwritable_folder PROPERTIES
    TIMEOUT 60 LABELS display SKIP_RETURN_CODE 77 ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}")

# The tests' "no display" beside an X server at :0, where an empty DISPLAY would land.
add_test(NAME standalone_no_display_beside_a_server_at_0
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/standalone/no_display_beside_a_server_at_0.sh
            "$<TARGET_FILE:Kestrin_Standalone>")
set_tests_properties(standalone_no_display_beside_a_server_at_0 PROPERTIES
    TIMEOUT 60 LABELS display SKIP_RETURN_CODE 77 ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}")
