# The state-restore fuzz target, with clang's libFuzzer; the plug-in's shared code and
# JUCE's modules get the coverage instrumentation it feeds on. A short run from the seed
# states, bounded by its count of inputs, is a test (label fuzz).
if(NOT KESTRIN_FUZZ)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTRIN_FUZZ needs clang, for libFuzzer")
endif()

target_compile_options(Kestrin PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(kestrin_juce PRIVATE -fsanitize=fuzzer-no-link)
add_executable(kestrin_state_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_state_restore.cpp ${KESTRIN_SANITIZER_SOURCES})
target_link_libraries(kestrin_state_fuzzer PRIVATE kestrin_plugin_code)
target_compile_options(kestrin_state_fuzzer PRIVATE -fsanitize=fuzzer)
target_link_options(kestrin_state_fuzzer PRIVATE -fsanitize=fuzzer)

add_test(NAME state_restore_fuzz_run
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_run.sh $<TARGET_FILE:kestrin_state_fuzzer>
            ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/state.dict
            ${CMAKE_CURRENT_BINARY_DIR}/fuzz-run 20000)
set_tests_properties(state_restore_fuzz_run PROPERTIES LABELS fuzz ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 600)
