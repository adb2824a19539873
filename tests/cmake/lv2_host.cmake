# The lilv test host, the bundle's host-side tests and the TTL validation.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LILV REQUIRED IMPORTED_TARGET lilv-0)

add_library(kestrin_lv2host STATIC ${CMAKE_CURRENT_SOURCE_DIR}/host/Lv2Host.cpp)
target_include_directories(kestrin_lv2host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/host)
target_link_libraries(kestrin_lv2host PUBLIC PkgConfig::LILV PRIVATE juce::juce_recommended_warning_flags)
target_compile_features(kestrin_lv2host PUBLIC cxx_std_17)

set(KESTRIN_LV2_DIR "$<TARGET_FILE_DIR:Kestrin_LV2>/..")

# A GoogleTest program that hosts the built bundle through the test host, one ctest test
# per case. The bundle is hosted without its UI, yet JUCE in it connects to the display at
# every instance: it gets the tests' "no display" as well. A second variable in
# ENVIRONMENT's list would not survive the discovery script, so DISPLAY is set by a
# property of its own.
function(kestrin_bundle_tests target)
    add_executable(${target} ${ARGN} ${KESTRIN_SANITIZER_SOURCES})
    target_link_libraries(${target} PRIVATE kestrin_lv2host GTest::gtest_main juce::juce_recommended_warning_flags)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_compile_definitions(${target} PRIVATE "KESTRIN_LV2_URI=\"${KESTRIN_LV2_URI}\"")
    add_dependencies(${target} Kestrin_LV2)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "LV2_PATH=$<TARGET_FILE_DIR:Kestrin_LV2>/.."
                   ENVIRONMENT_MODIFICATION "DISPLAY=set:${KESTRIN_NO_DISPLAY}" LABELS host)
endfunction()

kestrin_bundle_tests(lv2_bundle_tests ${CMAKE_CURRENT_SOURCE_DIR}/host/test_lv2_bundle.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/host/test_lv2_hostile_states.cpp)
# The damaged and crafted states the engine's tests use (plain C++, no JUCE).
target_include_directories(lv2_bundle_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin)

# The bundle on a host's threads: restores beside audio, with and without the editor
# open on a UI thread of the host's own (on an Xvfb of the test's own).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
kestrin_bundle_tests(lv2_threads_tests ${CMAKE_CURRENT_SOURCE_DIR}/host/test_lv2_threads.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/host/Lv2Ui.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/host/OwnDisplay.cpp)
target_include_directories(lv2_threads_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/plugin)
target_link_libraries(lv2_threads_tests PRIVATE PkgConfig::X11 ${CMAKE_DL_LIBS})
target_compile_definitions(lv2_threads_tests PRIVATE "KESTRIN_TEST_FOLDER=\"${CMAKE_CURRENT_BINARY_DIR}\"")

add_test(NAME lv2_ttl_validates
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ttl/validate_ttl.sh "$<TARGET_FILE_DIR:Kestrin_LV2>" "${KESTRIN_LV2_URI}")
set_tests_properties(lv2_ttl_validates PROPERTIES LABELS host)

# What follows cannot run under ThreadSanitizer: its shadow memory does not fit under the
# block-length cases' address-space limit, and jalv, not built with it, cannot load a
# bundle that was.
if(KESTRIN_SANITIZE_THREADS)
    return()
endif()

# The block lengths a host may offer, each case in a process of its own under an
# address-space limit (set by the suite), apart from the other host tests.
kestrin_bundle_tests(lv2_block_length_tests ${CMAKE_CURRENT_SOURCE_DIR}/host/test_lv2_block_length.cpp)
target_include_directories(lv2_block_length_tests PRIVATE ${PROJECT_SOURCE_DIR}/plugin/lv2)

add_test(NAME lv2_hosted_in_jalv
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/jalv/hosted_in_jalv.sh "$<TARGET_FILE_DIR:Kestrin_LV2>/.." "${KESTRIN_LV2_URI}"
            "${CMAKE_CURRENT_BINARY_DIR}/jalv-window.png")
set_tests_properties(lv2_hosted_in_jalv PROPERTIES ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}" TIMEOUT 120 LABELS host)
