# The maker's home page reaches a shell when a browser is opened: the configure step
# must refuse anything beyond a plain https address.
set(kestrin_constants "${PROJECT_SOURCE_DIR}/cmake/KestrinConstants.cmake")
foreach(page "https://corvane.example" "https://www.corvane.example/audio/")
    string(MAKE_C_IDENTIFIER "${page}" id)
    add_test(NAME home_page_accepted_${id} COMMAND ${CMAKE_COMMAND} "-DKESTRIN_HOME_PAGE=${page}" -P "${kestrin_constants}")
endforeach()
foreach(page "http://corvane.example" "https://corvane.example/$(id)" "https://corvane.example/a b"
             "https://corvane.example/?q=1&x" "https://corvane.example/`id`" "https://" "javascript:alert(1)")
    string(MAKE_C_IDENTIFIER "${page}" id)
    add_test(NAME home_page_refused_${id} COMMAND ${CMAKE_COMMAND} "-DKESTRIN_HOME_PAGE=${page}" -P "${kestrin_constants}")
    set_tests_properties(home_page_refused_${id} PROPERTIES WILL_FAIL TRUE)
endforeach()
