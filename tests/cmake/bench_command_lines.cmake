# The benchmark programs answer input they cannot use with a reason and a non-zero exit,
# before any work, and take what they document. Each case is named for what it shows.
if(NOT KESTRIN_BUILD_BENCH)
    return()
endif()

set(kestrin_command_line ${CMAKE_CURRENT_SOURCE_DIR}/bench/command_line.sh)

# kestrin_bench_case(NAME accepted|refused PROGRAM "PATTERN;..." ARGS...)
function(kestrin_bench_case name outcome program patterns)
    add_test(NAME bench_${name}
        COMMAND bash ${kestrin_command_line} ${outcome} ${patterns} -- $<TARGET_FILE:${program}> ${ARGN})
    set_tests_properties(bench_${name} PROPERTIES LABELS bench TIMEOUT 60 ENVIRONMENT "DISPLAY=")
endfunction()

set(face_usage "^usage: ;--frames N SCENARIO SIZE")
kestrin_bench_case(face_frames_unknown_scenario refused kestrin_face_bench
    "unknown scenario \"Nope\";${face_usage}" --frames 5 Nope 0)
kestrin_bench_case(face_frames_size_above_the_largest refused kestrin_face_bench
    "SIZE must be 0, 1 or 2, not \"3\";${face_usage}" --frames 5 Silence 3)
kestrin_bench_case(face_frames_size_below_zero refused kestrin_face_bench
    "SIZE must be 0, 1 or 2, not \"-1\";${face_usage}" --frames 5 Silence -1)
kestrin_bench_case(face_frames_size_not_a_number refused kestrin_face_bench
    "SIZE must be 0, 1 or 2, not \"big\";${face_usage}" --frames 5 Silence big)
kestrin_bench_case(face_frames_no_frames refused kestrin_face_bench
    "N must be a whole number of frames, 1 or more, not \"0\";${face_usage}" --frames 0 Silence 0)
kestrin_bench_case(face_frames_size_left_out refused kestrin_face_bench
    "--frames takes N, SCENARIO, SIZE;${face_usage}" --frames 5 Silence)
kestrin_bench_case(face_frames_argb accepted kestrin_face_bench
    "^[0-9.]+ [0-9.]+ [0-9.]+$" --frames 2 MusicAtHalf 0 argb)

# The paired benchmark is built whenever the tests' LV2 host is, as it always is here.
set(bundle "$<TARGET_FILE_DIR:Kestrin_LV2>")
set(before_rows "Kestrin LV2 before, charge 100;Kestrin LV2 before, charge 30")
kestrin_bench_case(paired_before_missing_path refused kestrin_paired_bench
    "--before ${CMAKE_CURRENT_BINARY_DIR}/no-such-bundle: no such folder"
    --rounds 1 --blocks 1 --before ${CMAKE_CURRENT_BINARY_DIR}/no-such-bundle)
kestrin_bench_case(paired_before_folder_without_a_bundle refused kestrin_paired_bench
    "--before ${PROJECT_SOURCE_DIR}/docs: neither a Kestrin.lv2 bundle nor a folder holding one"
    --rounds 1 --blocks 1 --before ${PROJECT_SOURCE_DIR}/docs)
kestrin_bench_case(paired_before_a_file refused kestrin_paired_bench
    "--before ${kestrin_command_line}: not a folder"
    --rounds 1 --blocks 1 --before ${kestrin_command_line})
kestrin_bench_case(paired_before_the_bundle accepted kestrin_paired_bench
    "${before_rows}" --rounds 1 --blocks 1 --before ${bundle})
kestrin_bench_case(paired_before_the_folder_holding_it accepted kestrin_paired_bench
    "${before_rows}" --rounds 1 --blocks 1 --before ${bundle}/..)
