# The chain's instruction-set builds as the compiler made them (x86-64 only). Also a unit
# test, so that the sanitizer pass, which runs only those, checks its clang build too.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    add_test(NAME chain_builds_are_what_they_say
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/chain/check_chain_builds.sh $<TARGET_FILE:Kestrin>)
    set_tests_properties(chain_builds_are_what_they_say PROPERTIES LABELS "config;unit")
endif()
