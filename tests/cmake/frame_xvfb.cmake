# The kit frame with the Charge knob in the Standalone on a virtual display.
if(EXISTS "${PROJECT_SOURCE_DIR}/plugin/art/panel@1x.png")
    set(kestrin_frame_kind panel)
else()
    set(kestrin_frame_kind plain)
endif()
add_test(NAME frame_under_xvfb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frame/frame_under_xvfb.sh
            "$<TARGET_FILE:Kestrin_Standalone>" "${CMAKE_CURRENT_BINARY_DIR}/frame-window.png" ${kestrin_frame_kind})
set_tests_properties(frame_under_xvfb PROPERTIES ENVIRONMENT "DISPLAY=" TIMEOUT 120 LABELS display)
