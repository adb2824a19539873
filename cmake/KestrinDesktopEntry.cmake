# Run by `cmake --install` (see KestrinInstall.cmake): writes the desktop entry with the
# program's installed path in its Exec line, quoted as the desktop entry format asks, and
# installs it as install(FILES) would (DESTDIR, the list of installed files, the message).
# It is written into a fresh private folder of its own, removed afterwards: never into the
# build folder, where an install by root would leave a file the user cannot overwrite.
set(exec "${KESTRIN_INSTALLED_PROGRAM}")
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\n\"'\\><~|&;$*?#()`]")
    # Inside quotes ", `, $ and \ take a backslash; then every backslash is doubled,
    # as in any string value of the file.
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
set(KESTRIN_DESKTOP_EXEC "${exec}")

execute_process(COMMAND mktemp -d -t kestrin-desktop.XXXXXX
    OUTPUT_VARIABLE entry_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(NOT made EQUAL 0 OR NOT IS_DIRECTORY "${entry_dir}")
    message(FATAL_ERROR "mktemp -d made no folder for the desktop entry")
endif()
configure_file("${KESTRIN_DESKTOP_TEMPLATE}" "${entry_dir}/kestrin.desktop" @ONLY)
file(INSTALL DESTINATION "${KESTRIN_DESKTOP_DESTINATION}" TYPE FILE FILES "${entry_dir}/kestrin.desktop")
file(REMOVE_RECURSE "${entry_dir}")
