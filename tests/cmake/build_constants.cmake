# The maker's home page reaches a shell when a browser is opened: the configure step
# must refuse anything beyond a plain https address. Each case is named for what it shows.
set(kestrin_constants "${PROJECT_SOURCE_DIR}/cmake/KestrinConstants.cmake")

function(kestrin_home_page_case outcome name page)
    set(test home_page_${outcome}_${name})
    add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} "-DKESTRIN_HOME_PAGE=${page}" -P "${kestrin_constants}")
    set_tests_properties(${test} PROPERTIES LABELS config)
    if(outcome STREQUAL "refused")
        set_tests_properties(${test} PROPERTIES WILL_FAIL TRUE)
    endif()
endfunction()

kestrin_home_page_case(accepted host_only "https://corvane.example")
kestrin_home_page_case(accepted subdomain_and_path "https://www.corvane.example/audio/")
kestrin_home_page_case(refused plain_http "http://corvane.example")
kestrin_home_page_case(refused command_substitution "https://corvane.example/$(id)")
kestrin_home_page_case(refused space "https://corvane.example/a b")
kestrin_home_page_case(refused query_and_ampersand "https://corvane.example/?q=1&x")
kestrin_home_page_case(refused backticks "https://corvane.example/`id`")
kestrin_home_page_case(refused no_host "https://")
kestrin_home_page_case(refused other_scheme "javascript:alert(1)")
