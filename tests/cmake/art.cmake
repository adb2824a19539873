# The committed face art: checked for what the face relies on, and regenerated
# from its source to prove the files still match it. Both need Debian's
# python3-cairo and python3-numpy, so the file check looks for the system interpreter
# first (a python3 earlier on PATH may lack them).
find_program(KESTRIN_ART_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KESTRIN_ART_PYTHON)
    find_program(KESTRIN_ART_PYTHON NAMES python3 REQUIRED)
endif()

add_test(NAME art_files_check
    COMMAND ${KESTRIN_ART_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/art/check_art.py ${PROJECT_SOURCE_DIR})

# Run as the README gives it, from the clone's root: the script's own first line picks the
# system interpreter.
add_test(NAME art_generator_reproduces
    COMMAND ${PROJECT_SOURCE_DIR}/tools/art/kestrin_art.py --check
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(art_files_check art_generator_reproduces PROPERTIES ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 60 LABELS art)
