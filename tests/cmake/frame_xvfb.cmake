# The device face in the Standalone on a virtual display: the dial drives Charge.
add_test(NAME frame_under_xvfb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frame/frame_under_xvfb.sh
            "$<TARGET_FILE:Kestrin_Standalone>" "${CMAKE_CURRENT_BINARY_DIR}/frame-window.png")
set_tests_properties(frame_under_xvfb PROPERTIES ENVIRONMENT "DISPLAY=" TIMEOUT 120 LABELS display)

# The dial from the keyboard: Tab reaches it and its arrow keys step Charge.
add_test(NAME dial_keys_under_xvfb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frame/dial_keys_under_xvfb.sh "$<TARGET_FILE:Kestrin_Standalone>")
set_tests_properties(dial_keys_under_xvfb PROPERTIES ENVIRONMENT "DISPLAY=" TIMEOUT 120 LABELS display)
