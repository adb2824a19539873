# The device face in the Standalone on a virtual display: the dial drives Charge.
add_test(NAME frame_under_xvfb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frame/frame_under_xvfb.sh
            "$<TARGET_FILE:Kestrin_Standalone>" "${CMAKE_CURRENT_BINARY_DIR}/frame-window.png")
set_tests_properties(frame_under_xvfb PROPERTIES ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 120 LABELS display)

# The dial from the keyboard: after a click in the face, and from the opening of a window
# that a window manager focuses; its arrow keys step Charge and Tab comes round to it.
foreach(way click opening)
    add_test(NAME dial_keys_${way}_under_xvfb
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frame/dial_keys_under_xvfb.sh "$<TARGET_FILE:Kestrin_Standalone>" ${way})
    set_tests_properties(dial_keys_${way}_under_xvfb PROPERTIES ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 120 LABELS display)
endforeach()
