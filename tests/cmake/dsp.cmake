# The loudness tests measure against libebur128, an independent BS.1770 meter.
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
target_link_libraries(kestrin_tests PRIVATE PkgConfig::EBUR128)
