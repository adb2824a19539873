# The battery-sag chain's instruction-set builds: one translation unit each, compiled with
# its own flags, so that GCC and clang alike compile each build for what its name says
# (the tests compare KestrinProcessor::compiledFor with the name).
#
# All three: no contraction into fused multiply-adds (the builds must round alike) and
# no trapping maths (the selects in the shaping passes vectorise only when both sides
# may be evaluated); an attribute or a pragma the compiler ignores is an error here.
# Optimised as the released build is in every configuration, so that the sanitizer
# build (-O1, where clang does not vectorise) checks the vector code that ships.
set(KESTRIN_CHAIN_DIR ${CMAKE_CURRENT_SOURCE_DIR}/plugin)
set(KESTRIN_CHAIN_FLAGS -O3 -ffp-contract=off -fno-trapping-math)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND KESTRIN_CHAIN_FLAGS
        -Werror=ignored-attributes -Werror=unknown-attributes -Werror=unknown-pragmas -Werror=ignored-pragmas)
else()
    list(APPEND KESTRIN_CHAIN_FLAGS -Werror=attributes -Werror=unknown-pragmas)
endif()

set(KESTRIN_CHAIN_AVX2_FLAGS)
set(KESTRIN_CHAIN_AVX512_FLAGS)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(KESTRIN_CHAIN_AVX2_FLAGS -mavx2)
    set(KESTRIN_CHAIN_AVX512_FLAGS -mavx512f -mavx512dq -mavx512bw -mavx512vl -mprefer-vector-width=512)
endif()

set_source_files_properties(${KESTRIN_CHAIN_DIR}/SignalChainPortable.cpp PROPERTIES
    COMPILE_OPTIONS "${KESTRIN_CHAIN_FLAGS}")
set_source_files_properties(${KESTRIN_CHAIN_DIR}/SignalChainAvx2.cpp PROPERTIES
    COMPILE_OPTIONS "${KESTRIN_CHAIN_FLAGS};${KESTRIN_CHAIN_AVX2_FLAGS}")
set_source_files_properties(${KESTRIN_CHAIN_DIR}/SignalChainAvx512.cpp PROPERTIES
    COMPILE_OPTIONS "${KESTRIN_CHAIN_FLAGS};${KESTRIN_CHAIN_AVX512_FLAGS}")
