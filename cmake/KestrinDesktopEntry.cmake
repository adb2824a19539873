# Run by `cmake --install` (see KestrinInstall.cmake): writes the desktop entry with the
# program's installed path in its Exec line, quoted as the desktop entry format asks.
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
configure_file("${KESTRIN_DESKTOP_TEMPLATE}" "${KESTRIN_DESKTOP_FILE}" @ONLY)
