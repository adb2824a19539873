# The benchmark programs, their scripts and the face-frame tool answer input they cannot
# use with a reason and a non-zero exit, before any work, and take what they document:
# each is run once with its smallest arguments. Each case is named for what it shows.
set(kestrin_command_line ${CMAKE_CURRENT_SOURCE_DIR}/bench/command_line.sh)

# kestrin_command_case(NAME accepted|refused|usage "PATTERN;..." COMMAND...)
function(kestrin_command_case name outcome patterns)
    add_test(NAME bench_${name} COMMAND bash ${kestrin_command_line} ${outcome} ${patterns} -- ${ARGN})
    set_tests_properties(bench_${name} PROPERTIES LABELS bench TIMEOUT 60 ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}")
endfunction()

# kestrin_bench_case(NAME accepted|refused PROGRAM "PATTERN;..." ARGS...)
function(kestrin_bench_case name outcome program patterns)
    kestrin_command_case(${name} ${outcome} "${patterns}" $<TARGET_FILE:${program}> ${ARGN})
endfunction()

if(KESTRIN_BUILD_TOOLS)
    set(frames_usage "^usage: kestrin_face_frames SCENARIO OUTDIR")
    set(frames_out ${CMAKE_CURRENT_BINARY_DIR}/face-frames-out)
    kestrin_bench_case(frames_unknown_scenario refused kestrin_face_frames
        "unknown scenario \"Nope\";${frames_usage}" Nope ${frames_out})
    kestrin_bench_case(frames_every_not_a_number refused kestrin_face_frames
        "--every takes a whole number of ticks, 1 or more, not \"x\";${frames_usage}" Empty ${frames_out} --every x)
    kestrin_bench_case(frames_every_zero refused kestrin_face_frames
        "--every takes a whole number of ticks, 1 or more, not \"0\"" Empty ${frames_out} --every 0)
    kestrin_bench_case(frames_from_not_a_number refused kestrin_face_frames
        "--from takes a whole number of ticks, not \"x\"" Empty ${frames_out} --from x)
    kestrin_bench_case(frames_to_half_a_number refused kestrin_face_frames
        "--to takes a whole number of ticks, not \"3x\"" Empty ${frames_out} --to 3x)
    kestrin_bench_case(frames_charge_not_a_number refused kestrin_face_frames
        "--charge-to takes a number of percent, not \"full\"" Empty ${frames_out} --charge-to full)
    kestrin_bench_case(frames_option_without_a_value refused kestrin_face_frames
        "--to needs a value" Empty ${frames_out} --every 2 --to)
    kestrin_bench_case(frames_unknown_option refused kestrin_face_frames
        "unknown option \"--step\"" Empty ${frames_out} --step 2)
    kestrin_bench_case(frames_three_ticks accepted kestrin_face_frames
        "^6 frames in .*face-frames-out$" Empty ${frames_out} --every 1 --from 0 --to 2 --charge-to 40.5)
endif()

if(NOT KESTRIN_BUILD_BENCH)
    return()
endif()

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
kestrin_bench_case(face_frames_unknown_format refused kestrin_face_bench
    "the window's format can only be rgb or argb, not \"bgr\";${face_usage}" --frames 2 MusicAtHalf 0 bgr)
kestrin_bench_case(face_frames_argb accepted kestrin_face_bench
    "^[0-9.]+ [0-9.]+ [0-9.]+$" --frames 2 MusicAtHalf 0 argb)
kestrin_bench_case(face_frames_rgb accepted kestrin_face_bench
    "^[0-9.]+ [0-9.]+ [0-9.]+$" --frames 2 MusicAtHalf 0 rgb)

# The paired face script with one build as both, its smallest run: a ratio line for every
# scenario, size and window format. A build that refuses a format fails the script.
set(face_paired bash ${PROJECT_SOURCE_DIR}/bench/face_paired.sh $<TARGET_FILE:kestrin_face_bench>
    $<TARGET_FILE:kestrin_face_bench>)
set(ratio_lines "")
foreach(scenario MusicAtHalf DyingAt5)
    foreach(size 0 1)
        foreach(format rgb argb)
            list(APPEND ratio_lines "^${scenario} +size ${size} ${format} *: new/old [0-9.]+ \\([0-9.]+-[0-9.]+\\) over 1 rounds")
        endforeach()
    endforeach()
endforeach()
kestrin_command_case(face_paired_one_round accepted "${ratio_lines}" ${face_paired} 1 20)
kestrin_command_case(face_paired_format_refused refused
    "the window's format can only be rgb or argb, not \"bgr\"" ${face_paired} 1 20 "argb bgr")

# The Standalone side by side: one short turn of the same program twice, on a display of
# its own (never :0); a program that is not there, or that ends at once, fails the run, and
# numbers it cannot use are refused before anything starts.
set(side_by_side_script ${PROJECT_SOURCE_DIR}/bench/standalone_side_by_side.sh)
set(side_by_side bash ${side_by_side_script})
set(turn_figures "old message thread [0-9.]+ %, process [0-9.]+ %")
string(APPEND turn_figures " +new message thread [0-9.]+ %, process [0-9.]+ %$")
kestrin_command_case(standalone_side_by_side_one_turn accepted
    "^Xvfb on display :[1-9][0-9]+$;^turn 1: +${turn_figures};^old window: +Geometry: [0-9]+x[0-9]+;^new window: +Geometry: [0-9]+x[0-9]+"
    ${side_by_side} $<TARGET_FILE:Kestrin_Standalone> $<TARGET_FILE:Kestrin_Standalone> 1 1 1)
kestrin_command_case(standalone_side_by_side_no_program refused
    "not a program: ${CMAKE_CURRENT_BINARY_DIR}/no-such-program"
    ${side_by_side} $<TARGET_FILE:Kestrin_Standalone> ${CMAKE_CURRENT_BINARY_DIR}/no-such-program 1 1 1)
kestrin_command_case(standalone_side_by_side_program_ends refused
    "the new program ended"
    ${side_by_side} $<TARGET_FILE:Kestrin_Standalone> /bin/false 1 1 1)
set(side_by_side_usage "^usage: .*standalone_side_by_side.sh OLD_PROGRAM NEW_PROGRAM \\[SCALE\\] \\[SECONDS\\] \\[TURNS\\]$")
# side_by_side_refused(NAME REASON SCALE SECONDS TURNS): refused with the reason and the
# usage, exit code 2.
function(side_by_side_refused name reason)
    kestrin_command_case(standalone_side_by_side_${name} usage "^${reason}$;${side_by_side_usage}"
        ${side_by_side} $<TARGET_FILE:Kestrin_Standalone> $<TARGET_FILE:Kestrin_Standalone> ${ARGN})
endfunction()
side_by_side_refused(scale_between_1_and_2 "SCALE must be 1 or 2, not \"1.5\"" 1.5 1 1)
side_by_side_refused(scale_not_a_number "SCALE must be 1 or 2, not \"abc\"" abc 1 1)
side_by_side_refused(scale_3 "SCALE must be 1 or 2, not \"3\"" 3 1 1)
side_by_side_refused(seconds_zero "SECONDS must be a whole number, 1 or more, not \"0\"" 1 0 1)
side_by_side_refused(seconds_not_whole "SECONDS must be a whole number, 1 or more, not \"2.5\"" 1 2.5 1)
side_by_side_refused(turns_not_a_number "TURNS must be a whole number, 1 or more, not \"x\"" 1 1 x)
foreach(name one_turn no_program program_ends)
    set_tests_properties(bench_standalone_side_by_side_${name} PROPERTIES
        LABELS "bench;display" TIMEOUT 120 ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY};KESTRIN_SETTLE_SECONDS=1")
endforeach()

# Whichever way a side-by-side run ends, nothing it started is left and the caller's pipe
# returns (tests/bench/side_by_side_leaves_nothing.sh names the cases).
foreach(case measured no_window program_ends shots_unsaved interrupted terminated)
    add_test(NAME bench_standalone_side_by_side_leaves_nothing_${case}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/bench/side_by_side_leaves_nothing.sh ${side_by_side_script}
                $<TARGET_FILE:Kestrin_Standalone> ${case})
    set_tests_properties(bench_standalone_side_by_side_leaves_nothing_${case} PROPERTIES
        LABELS "bench;display" TIMEOUT 180 ENVIRONMENT "DISPLAY=${KESTRIN_NO_DISPLAY}")
endforeach()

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
